/*
 * Holds the table of command line options and the two ways it is read: by name for the parser, and
 * by section for the help text. Each row joins an option's rules, meaning the commands that take
 * it, its kind and its value, with a small function that writes the value into the Invocation. The
 * parser checks the rules before it calls that function, so the functions themselves look only at
 * the value. The table is built on first use and not changed afterwards, so references and
 * pointers into it stay valid between calls.
 */
#include "commands/CommandLineOptions.h"

#include "commands/OptionValues.h"

namespace zel::host
{
namespace
{
using Kind = CommandLineOption::Kind;
using Section = CommandLineOption::HelpSection;

// --help's option lines: the name and value in a column this wide, then the description.
constexpr int helpNameColumn = 19;
} // namespace

const std::vector<CommandLineOption>& commandLineOptions()
{
    // Command lists that several rows share. They stand before the table because its rows copy
    // them while it is being built.
    static const juce::StringArray renderOnly { "render" }, throughPlugin { "render", "report", "plot" };

    // The functions capture nothing, which lets them convert to the plain function pointer a row
    // stores. Most assign, so the last of a repeated option wins, while --set appends and keeps
    // each assignment in the order typed. The two numbers passed to wholeNumber are the option's
    // limits, such as 1 and 64 for --jobs. The kind has effects elsewhere: batchOnly keeps an
    // option from the children of a batch, and setsUpPlugin makes --subtract refuse it.
    static const std::vector<CommandLineOption> options {
        { "--bundle", "PATH", { "render", "analyze", "report", "plot", "info" }, Kind::setsUpPlugin, Section::pluginOptions, "the VST3 bundle to load (default: the first \"ZEL MULVO.vst3\"\n"
                                                                                                                             "in ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3; run from its\n"
                                                                                                                             "build tree, the tool loads the bundle that tree made)",
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.bundle = OptionValues::file (value); } },
        { "--program", "N|NAME", throughPlugin, Kind::setsUpPlugin, Section::pluginOptions,
          "a factory program, by number (0 first) or name, as info lists them",
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.settings.program = value; } },
        { "--set", "ID=VALUE", throughPlugin, Kind::setsUpPlugin, Section::pluginOptions,
          "a parameter, by ID, in plain units; repeatable, applied after --program:\n"
          "freq=60 (Hz), harmonics=6, depth=30 (dB), q=25, bypass=1",
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.settings.assignments.push_back (OptionValues::assignment (value)); } },
        { "--host-bypass", nullptr, throughPlugin, Kind::setsUpPlugin, Section::pluginOptions,
          "switch on the host's own bypass (the plug-in is not called)",
          [] (Invocation& in, const juce::String&, const juce::String&) { in.settings.hostBypass = true; } },
        { "--block", "N", { "render", "report" }, Kind::setsUpPlugin, Section::otherOptions, "samples per processing block (default 512)", [] (Invocation& in, const juce::String& option, const juce::String& value) { in.blockSize = OptionValues::wholeNumber (option, value, 1, 1 << 20); } },
        { "--rate", "HZ", { "plot", "generate" }, Kind::plain, Section::otherOptions, "sample rate of the plot's measurement or of the recording (default 48000)", [] (Invocation& in, const juce::String& option, const juce::String& value) { in.sampleRate = OptionValues::wholeNumber (option, value, 8000, 768000); } },
        { "--format", "F", renderOnly, Kind::plain, Section::otherOptions,
          "the output's format, as below (default: the input's)",
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.format = AudioFileFormats::parseRequest (value); } },

        // Described in the usage lines of the commands that take them.
        { "--auto", nullptr, renderOnly, Kind::setsUpPlugin, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String&) { in.automatic = true; } },
        { "--track", nullptr, renderOnly, Kind::setsUpPlugin, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String&) { in.following = true; } },
        { "--subtract", nullptr, { "render", "report" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String&, const juce::String&) { in.subtracting = true; } },
        { "--residual", nullptr, renderOnly, Kind::plain, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String&) { in.residual = true; } },
        { "--json", nullptr, { "analyze" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String&, const juce::String&) { in.json = true; } },
        { "--out-dir", "DIR", renderOnly, Kind::batchOnly, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.outDir = OptionValues::file (value); } },
        { "--jobs", "N", renderOnly, Kind::batchOnly, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String& option, const juce::String& value) { in.jobs = OptionValues::wholeNumber (option, value, 1, 64); } },
        { "--report", "FILE", renderOnly, Kind::batchOnly, Section::usageOnly, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.report = OptionValues::file (value); } },
        { "--seconds", "S", { "generate" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String& option, const juce::String& value) { in.seconds = OptionValues::number (option, value); } },
        { "--channels", "1|2", { "generate" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String& option, const juce::String& value) { in.channels = OptionValues::wholeNumber (option, value, 1, 2); } },
        { "--mains", "HZ", { "generate" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String& option, const juce::String& value) { in.mainsFrequency = OptionValues::number (option, value); } },
        { "--bits", "16|24|32", { "generate" }, Kind::plain, Section::usageOnly, nullptr, [] (Invocation& in, const juce::String& option, const juce::String& value) { in.bits = OptionValues::wholeNumber (option, value, 16, 32); } },

        // How a batch has each file's render hand its table back; not for users, so --help leaves it out.
        { "--rows-to", "FILE", renderOnly, Kind::plain, Section::hidden, nullptr,
          [] (Invocation& in, const juce::String&, const juce::String& value) { in.rowsTo = OptionValues::file (value); } },
    };

    return options;
}

// Names are compared whole, dashes included and with case, so "--Block" and "block" both give
// nullptr, which the parser reports as an unknown option. The pointer leads into the shared table
// and must not be deleted.
const CommandLineOption* findCommandLineOption (const juce::String& name)
{
    for (const auto& option : commandLineOptions())
        if (option.name == name)
            return &option;

    return nullptr;
}

// Meant for the two sections whose rows have help text. Rows marked usageOnly or hidden have a
// null help pointer, so those sections must not be asked for here.
juce::String describeCommandLineOptions (CommandLineOption::HelpSection section)
{
    // Two spaces of margin plus the 19 of the name column: continued lines start at the same 21st
    // position as the first line's description.
    const auto indent = juce::String::repeatedString (" ", 2 + helpNameColumn);
    juce::StringArray lines;

    for (const auto& option : commandLineOptions())
    {
        if (option.section != section)
            continue;

        const auto nameAndValue = option.takesValue() ? option.name + " " + option.valueName : option.name;
        // A line break inside the help text starts a new output line, so the wrapping is set by
        // hand in the table; --bundle, with two breaks, takes three lines.
        const auto help = juce::StringArray::fromLines (option.help);

        // Only the first line shows the name. "--program N|NAME" has 16 characters and gets 3
        // spaces to fill the column, which with the margin makes 21. Padding does not shorten, so
        // a name and value of 19 characters or more would run into the description, and the column
        // constant would have to grow with it.
        for (int i = 0; i < help.size(); ++i)
            lines.add ((i == 0 ? "  " + nameAndValue.paddedRight (' ', helpNameColumn) : indent) + help[i]);
    }

    // No break follows the last line; the help text adds its own between sections.
    return lines.joinIntoString ("\n");
}
} // namespace zel::host
