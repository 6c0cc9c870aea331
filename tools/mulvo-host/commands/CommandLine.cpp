#include "commands/CommandLine.h"

#include "base/ToolError.h"
#include "hosting/DefaultBundle.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace zel::host
{
namespace CommandLine
{
namespace
{
struct CommandShape
{
    juce::StringArray fileArguments;   // names shown in messages, in order
    juce::StringArray options;
};

const std::map<juce::String, CommandShape>& commands()
{
    static const std::map<juce::String, CommandShape> shapes {
        { "render",   { { "IN.wav", "OUT.wav" }, { "--bundle", "--program", "--set", "--host-bypass", "--block", "--format", "--auto", "--track",
                                               "--subtract", "--residual", "--out-dir", "--jobs", "--report", "--rows-to" } } },
        { "analyze",  { { "FILE..." },           { "--bundle", "--json" } } },
        { "report",   { { "IN.wav" },            { "--bundle", "--program", "--set", "--host-bypass", "--block", "--subtract" } } },
        { "plot",     { { "OUT.png" },           { "--bundle", "--program", "--set", "--host-bypass", "--rate" } } },
        { "info",     { {},                      { "--bundle" } } },
        { "generate", { { "OUT.wav" },           { "--seconds", "--rate", "--channels", "--mains", "--bits" } } },
    };

    return shapes;
}

bool isKnownOption (const juce::String& option)
{
    for (const auto& [name, shape] : commands())
        if (shape.options.contains (option))
            return true;

    return false;
}

[[noreturn]] void fail (const juce::String& message)
{
    throw ToolError (ExitCode::badCommandLine, message + " (see mulvo-host --help)");
}

bool isSwitch (const juce::String& option)
{
    return option == "--json" || option == "--auto" || option == "--track" || option == "--subtract"
        || option == "--residual" || option == "--host-bypass";
}

/** --subtract involves no plug-in, so the options that set or choose one mean nothing with it. */
void checkSubtraction (const juce::StringArray& arguments)
{
    for (const auto* pluginOption : { "--bundle", "--program", "--set", "--host-bypass", "--block", "--auto", "--track" })
        if (arguments.contains (pluginOption))
            fail (juce::String (pluginOption) + " sets up the plug-in; --subtract takes the hum out without it");
}

double parseNumber (const juce::String& option, const juce::String& text)
{
    const auto s = text.trim().toStdString();
    char* end = nullptr;
    const auto value = std::strtod (s.c_str(), &end);

    if (s.empty() || end != s.c_str() + s.size() || ! std::isfinite (value))
        fail (option + " needs a number, not " + quoted (text));

    return value;
}

int parseWholeNumber (const juce::String& option, const juce::String& text, int lowest, int highest)
{
    const auto value = parseNumber (option, text);

    if (! juce::exactlyEqual (value, std::floor (value)) || value < lowest || value > highest)
        fail (option + " takes a whole number from " + juce::String (lowest) + " to " + juce::String (highest)
              + ", not " + quoted (text));

    return static_cast<int> (value);
}

PluginSettings::Assignment parseAssignment (const juce::String& text)
{
    const auto equals = text.indexOfChar ('=');

    if (equals <= 0 || equals == text.length() - 1)
        fail ("--set needs ID=VALUE, as in freq=60, not " + quoted (text));

    const auto id = text.substring (0, equals).trim();
    const auto valueText = text.substring (equals + 1).trim();
    const auto s = valueText.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (s.c_str(), &end);

    if (s.empty() || end != s.c_str() + s.size() || ! std::isfinite (value))
        throw ToolError (ExitCode::badCommandLine, id + "=" + valueText + " is not a number; --set takes plain values, as in freq=60");

    return { id, value };
}
} // namespace

Invocation parse (const juce::StringArray& arguments)
{
    Invocation invocation;

    if (arguments.isEmpty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")
    {
        invocation.command = "help";
        return invocation;
    }

    invocation.command = arguments[0];
    const auto shape = commands().find (invocation.command);

    if (shape == commands().end())
        fail ("unknown command " + quoted (invocation.command));

    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--help" || argument == "-h")
        {
            invocation.command = "help";
            return invocation;
        }

        if (! argument.startsWith ("--"))
        {
            invocation.files.add (argument);
            continue;
        }

        if (! shape->second.options.contains (argument))
            fail (! isKnownOption (argument)
                      ? "unknown option " + quoted (argument)
                      : argument + " is not an option of " + invocation.command);

        const auto isBatchOption = argument == "--out-dir" || argument == "--jobs" || argument == "--report";

        if (! isBatchOption)
        {
            invocation.fileOptions.add (argument);

            if (i + 1 < arguments.size() && ! isSwitch (argument))
                invocation.fileOptions.add (arguments[i + 1]);
        }

        if (argument == "--host-bypass")
        {
            invocation.settings.hostBypass = true;
            continue;
        }

        if (isSwitch (argument))
        {
            (argument == "--json" ? invocation.json : argument == "--auto" ? invocation.automatic
                                  : argument == "--track" ? invocation.following
                                  : argument == "--subtract" ? invocation.subtracting : invocation.residual) = true;
            continue;
        }

        if (i + 1 >= arguments.size())
            fail (argument + " needs a value");

        const auto value = arguments[++i];

        if (argument == "--bundle")          invocation.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--program")    invocation.settings.program = value;
        else if (argument == "--set")        invocation.settings.assignments.push_back (parseAssignment (value));
        else if (argument == "--block")      invocation.blockSize = parseWholeNumber (argument, value, 1, 1 << 20);
        else if (argument == "--rate")       invocation.sampleRate = parseWholeNumber (argument, value, 8000, 768000);
        else if (argument == "--seconds")    invocation.seconds = parseNumber (argument, value);
        else if (argument == "--channels")   invocation.channels = parseWholeNumber (argument, value, 1, 2);
        else if (argument == "--mains")      invocation.mainsFrequency = parseNumber (argument, value);
        else if (argument == "--bits")       invocation.bits = parseWholeNumber (argument, value, 16, 32);
        else if (argument == "--format")     invocation.format = AudioFileFormats::parseRequest (value);
        else if (argument == "--out-dir")    invocation.outDir = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--jobs")       invocation.jobs = parseWholeNumber (argument, value, 1, 64);
        else if (argument == "--report")     invocation.report = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (argument == "--rows-to")    invocation.rowsTo = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }

    const auto& expected = shape->second.fileArguments;
    const auto isBatch = invocation.command == "render" && invocation.outDir != juce::File();
    const auto takesMany = (expected.size() == 1 && expected[0].endsWith ("...")) || isBatch;

    if (invocation.command == "render" && ! isBatch && (invocation.jobs > 0 || invocation.report != juce::File()))
        fail (juce::String (invocation.jobs > 0 ? "--jobs" : "--report") + " needs --out-dir (a batch)");

    if (invocation.subtracting)
        checkSubtraction (arguments);

    if (invocation.report != juce::File() && ! invocation.report.hasFileExtension (".csv;.json"))
        fail ("--report writes .csv or .json, not " + quoted (invocation.report.getFileName()));

    if (takesMany ? invocation.files.isEmpty() : invocation.files.size() != expected.size())
        fail (invocation.command + " takes " + (expected.isEmpty() ? juce::String ("no file names")
                                                                    : expected.joinIntoString (" ")));

    if (invocation.command == "generate")
    {
        if (invocation.bits != 16 && invocation.bits != 24 && invocation.bits != 32)
            fail ("--bits takes 16, 24 or 32 (float)");

        // The recording is made in memory: ten minutes of stereo at 48 kHz is 230 MB.
        if (invocation.seconds <= 0.0 || invocation.seconds > 600.0)
            fail ("--seconds takes a length from above 0 to 600");

        if (invocation.mainsFrequency < 10.0 || invocation.mainsFrequency > 1000.0)
            fail ("--mains takes a frequency from 10 to 1000 Hz");
    }

    return invocation;
}

juce::String helpText()
{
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
  --bundle PATH      the VST3 bundle to load (default: the first "ZEL MULVO.vst3"
                     in ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3; run from its
                     build tree, the tool loads the bundle that tree made)
  --program N|NAME   a factory program, by number (0 first) or name, as info lists them
  --set ID=VALUE     a parameter, by ID, in plain units; repeatable, applied after --program:
                     freq=60 (Hz), harmonics=6, depth=30 (dB), q=25, bypass=1
  --host-bypass      switch on the host's own bypass (the plug-in is not called)

other options:
  --block N          samples per processing block (default 512)
  --rate HZ          sample rate of the plot's measurement or of the recording (default 48000)
  --format F         the output's format, as below (default: the input's)

)" + AudioFileFormats::describeForHelp() + R"(

Outputs are written beside their target and moved into place only when complete.
A progress bar is shown on stderr while it is a terminal.

exit codes: 0 done, 1 processing failed, 2 bad command line, setting or value,
            3 bad input file, 4 plug-in bundle missing or not loadable,
            5 output cannot be written, 130 interrupted
)");
}

juce::File bundleOf (const Invocation& invocation)
{
    return invocation.bundle == juce::File() ? DefaultBundle::find() : invocation.bundle;
}
} // namespace CommandLine
} // namespace zel::host
