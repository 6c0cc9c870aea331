/*
 * Turns the argument list into a checked Invocation, or into a one-line ToolError with the bad
 * command line code. The first argument picks the command; after that, arguments starting with
 * "--" are looked up in the option table, whose entries write into the Invocation, and the rest
 * are collected as file names. Rules that span several arguments are checked only after the loop,
 * because options and files may come in either order. The help text is put together from fixed
 * usage lines and the same option table, so those option lists follow the table while the usage
 * lines are kept by hand.
 */
#include "commands/CommandLine.h"

#include "base/ToolError.h"
#include "commands/CommandLineOptions.h"
#include "hosting/DefaultBundle.h"

#include <map>

namespace zel::host
{
namespace CommandLine
{
namespace
{
/** Every command, with the names its file arguments have in messages, in order. */
const std::map<juce::String, juce::StringArray>& commandFiles()
{
    // The file names serve as a rule as well as a message: their number is how many files the
    // command needs, and a single name ending in "..." means one or more. A new command must be
    // added here, or parse() refuses it as unknown.
    static const std::map<juce::String, juce::StringArray> files {
        { "render", { "IN.wav", "OUT.wav" } },
        { "analyze", { "FILE..." } },
        { "report", { "IN.wav" } },
        { "plot", { "OUT.png" } },
        { "info", {} },
        { "generate", { "OUT.wav" } },
    };

    return files;
}

bool asksForHelp (const juce::String& argument)
{
    return argument == "--help" || argument == "-h";
}

/** Checks that the option is one the command takes, and sets what it sets, taking its value
    from the arguments that follow. Returns the index of the last argument it used. */
int takeOption (Invocation& invocation, const juce::StringArray& arguments, int i)
{
    const auto& name = arguments[i];
    const auto* option = findCommandLineOption (name);

    if (option == nullptr)
        throw commandLineError ("unknown option " + quoted (name));

    if (! option->commands.contains (invocation.command))
        throw commandLineError (name + " is not an option of " + invocation.command);

    // The next argument is taken as the value whatever it looks like, so "--program --auto" makes
    // "--auto" the program's name. Only the end of the list counts as a missing value.
    const auto hasValue = option->takesValue() && i + 1 < arguments.size();

    // Keeps the option as typed for the children of a batch: "--block 256" adds two strings,
    // "--auto" one. Options that belong to the batch itself are left out, or each child would try
    // to run a batch of its own.
    if (option->kind != CommandLineOption::Kind::batchOnly)
        invocation.fileOptions.addArray (arguments, i, hasValue ? 2 : 1);

    if (option->takesValue() && ! hasValue)
        throw commandLineError (name + " needs a value");

    option->apply (invocation, name, hasValue ? arguments[i + 1] : juce::String());
    // The caller's loop adds one to this index, so a value that was used is not read again as a
    // file name.
    return hasValue ? i + 1 : i;
}

/** What no single option can check alone: the options together, and the file arguments. */
void checkCombinations (const Invocation& invocation, const juce::StringArray& arguments)
{
    // The lookup cannot fail, since parse() has already refused commands that are not in the map.
    const auto& expected = commandFiles().at (invocation.command);
    // An output folder alone makes a render a batch; its file arguments are then all inputs, and
    // the IN and OUT pair no longer applies.
    const auto isBatch = invocation.command == "render" && invocation.outDir != juce::File();
    const auto takesMany = (expected.size() == 1 && expected[0].endsWith ("...")) || isBatch;

    // A job count of 0 means --jobs was not given, as the option's own range starts at 1. If both
    // options are there, --jobs is the one named.
    if (invocation.command == "render" && ! isBatch && (invocation.jobs > 0 || invocation.report != juce::File()))
        throw commandLineError (juce::String (invocation.jobs > 0 ? "--jobs" : "--report") + " needs --out-dir (a batch)");

    // --subtract involves no plug-in, so the options that set or choose one mean nothing with it.
    if (invocation.subtracting)
        for (const auto& option : commandLineOptions())
            if (option.kind == CommandLineOption::Kind::setsUpPlugin && arguments.contains (option.name))
                throw commandLineError (option.name + " sets up the plug-in; --subtract takes the hum out without it");

    // Checked here so that a wrong extension is refused before the files are rendered, not when
    // the report is due at the end.
    if (invocation.report != juce::File() && ! invocation.report.hasFileExtension (".csv;.json"))
        throw commandLineError ("--report writes .csv or .json, not " + quoted (invocation.report.getFileName()));

    // One or more files where many are allowed, otherwise the exact number: a plain render with
    // three names is refused, and so is info with one.
    if (takesMany ? invocation.files.isEmpty() : invocation.files.size() != expected.size())
        throw commandLineError (invocation.command + " takes " + (expected.isEmpty() ? juce::String ("no file names") : expected.joinIntoString (" ")));
}

/** generate's values, within what it can make. */
void checkRecording (const Invocation& invocation)
{
    // The option's own range of 16 to 32 lets a value such as 20 through, so the three depths are
    // compared one by one.
    if (invocation.bits != 16 && invocation.bits != 24 && invocation.bits != 32)
        throw commandLineError ("--bits takes 16, 24 or 32 (float)");

    // The recording is made in memory: ten minutes of stereo at 48 kHz is 230 MB.
    if (invocation.seconds <= 0.0 || invocation.seconds > 600.0)
        throw commandLineError ("--seconds takes a length from above 0 to 600");

    // Both ends are allowed: 10 and 1000 pass, 9.9 does not.
    if (invocation.mainsFrequency < 10.0 || invocation.mainsFrequency > 1000.0)
        throw commandLineError ("--mains takes a frequency from 10 to 1000 Hz");
}
} // namespace

Invocation parse (const juce::StringArray& arguments)
{
    Invocation invocation;
    // Help is the starting value, so an empty command line returns it without any further check.
    invocation.command = "help";

    if (arguments.isEmpty() || asksForHelp (arguments[0]) || arguments[0] == "help")
        return invocation;

    invocation.command = arguments[0];

    if (commandFiles().count (invocation.command) == 0)
        throw commandLineError ("unknown command " + quoted (invocation.command));

    for (int i = 1; i < arguments.size(); ++i)
    {
        // Help wins from here on, even when files are missing or options conflict, because the
        // return skips those checks. A mistake in an earlier argument has already thrown by then,
        // and a --help standing where an option expects its value is taken as that value.
        if (asksForHelp (arguments[i]))
        {
            invocation.command = "help";
            return invocation;
        }

        // Only a double dash marks an option, so an argument such as "-x" is kept as a file name.
        if (arguments[i].startsWith ("--"))
            i = takeOption (invocation, arguments, i);
        else
            invocation.files.add (arguments[i]);
    }

    // Has to wait for the end of the loop: --out-dir may follow the file names and changes how
    // many of them are allowed.
    checkCombinations (invocation, arguments);

    if (invocation.command == "generate")
        checkRecording (invocation);

    return invocation;
}

juce::String helpText()
{
    // The option lists come without a final line break, so each literal after them starts with the
    // breaks that end the list and leave an empty line. Options marked usageOnly have to be
    // described by hand in the usage lines.
    return juce::String (R"(mulvo-host: runs audio through the ZEL MULVO VST3 plug-in, the way a host does.

usage:
  mulvo-host render IN OUT [plug-in options] [--auto] [--track] [--block N] [--format F]
      Cleans IN through the plug-in and writes OUT in the same format, or in F.
      Prints the settings used and, for each harmonic being cut, the hum level
      before and after.
      --auto   analyses IN first and cuts with the settings analyze suggests (any --set
               still wins); a file without hum is copied unchanged, and says so.
      --track  analyses IN first and moves freq along the fundamental as it drifts,
               between blocks, on the parameter's 0.1 Hz grid, as a DAW's automation would.
      --residual  also writes what was removed (IN minus OUT) as OUT.residual.wav, 32-bit float.
  mulvo-host render IN OUT --subtract [--format F] [--residual]
      Takes the hum out without the plug-in: analyses IN, models each harmonic of the
      tracked fundamental (those analysis finds present, and others up to the 20th where
      a steady tone shows; below 0.45 x the sample rate) as a tone that keeps to its
      phase, with its own slowly changing amplitude and phase measured over overlapping
      half-second windows, and subtracts the model. Only what stays steady for seconds
      counts as hum, so notes on the harmonics stay. A file without hum is copied
      unchanged. Combines with --out-dir, --jobs, --report, --residual and report.
  mulvo-host render IN... --out-dir DIR [--jobs N] [--report FILE.csv|.json] [render options]
      Cleans many files, each in its own plug-in instance (a process of its own), N at once
      (default: the number of cores); each output is what a single-file render gives. One
      failing file does not stop the others: the summary names it and the exit code is that
      of the first failure. --report writes every file's before/after table.
  mulvo-host analyze FILE... [--json] [--bundle PATH]
      Looks for mains hum: the fundamental between 45 and 65 Hz, how it moves over time,
      where in the recording it is, each harmonic's level and prominence up to the 20th,
      a verdict (hum or no hum), and settings for the plug-in that would remove it with
      what they cost. --json prints the same as JSON.
  mulvo-host report IN [plug-in options] [--block N] [--subtract]
      The same as render without writing anything: what would be removed.
  mulvo-host plot OUT.png [plug-in options] [--rate HZ]
      Measures the plug-in's magnitude response through an instance and draws it.
  mulvo-host info [--bundle PATH]
      Lists what a host sees: buses, latency, tail, parameters, programs.
  mulvo-host generate OUT [--seconds S] [--rate HZ] [--channels 1|2] [--mains HZ] [--bits 16|24|32]
      Writes a test recording: quiet noise, mains hum with seven harmonics, and a 1 kHz tone,
      in the format OUT's extension names (WAV unless it is .flac, .aiff, .ogg, .opus, ...);
      32 bits are float.

plug-in options:
)" + describeCommandLineOptions (CommandLineOption::HelpSection::pluginOptions)
                         + R"(

other options:
)" + describeCommandLineOptions (CommandLineOption::HelpSection::otherOptions)
                         + R"(

)" + AudioFileFormats::describeForHelp()
                         + R"(

Outputs are written beside their target and moved into place only when complete.
A progress bar is shown on stderr while it is a terminal.

exit codes: 0 done, 1 processing failed, 2 bad command line, setting or value,
            3 bad input file, 4 plug-in bundle missing or not loadable,
            5 output cannot be written, 130 interrupted
)");
}

juce::File bundleOf (const Invocation& invocation)
{
    // An empty File means --bundle was not given; only then is the default bundle searched for.
    return invocation.bundle == juce::File() ? DefaultBundle::find() : invocation.bundle;
}
} // namespace CommandLine
} // namespace zel::host
