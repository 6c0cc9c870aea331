#pragma once

#include "commands/CommandLine.h"

#include <vector>

namespace zel::host
{
/** One option of the command line. The parser, its checks and --help read this one table, so
    an option is named, and its rules are stated, in one place. */
struct CommandLineOption
{
    /** What else an option is, besides the setting it makes. */
    enum class Kind
    {
        plain,
        setsUpPlugin, // means nothing with --subtract, which involves no plug-in
        batchOnly     // the batch's own: not handed on to the render of each file
    };

    /** Where --help describes an option: in a section of option lines, in the usage lines of
        the commands that take it, or nowhere (an option between the tool and itself). */
    enum class HelpSection
    {
        pluginOptions,
        otherOptions,
        usageOnly,
        hidden
    };

    using Apply = void (*) (Invocation&, const juce::String& option, const juce::String& value);

    juce::String name;
    const char* valueName;      // as --help shows it ("PATH", "N"); nullptr: a switch
    juce::StringArray commands; // the commands that take it
    Kind kind;
    HelpSection section;
    const char* help; // its lines in an option section of --help, joined by '\n'
    Apply apply;      // a switch gets an empty value

    bool takesValue() const noexcept { return valueName != nullptr; }
};

/** Every option, in the order --help lists them (and in which the first option that sets up the
    plug-in is named when --subtract refuses it). */
const std::vector<CommandLineOption>& commandLineOptions();

/** The option of this name, or nullptr. */
const CommandLineOption* findCommandLineOption (const juce::String& name);

/** The lines of --help that list a section's options, aligned as one column. */
juce::String describeCommandLineOptions (CommandLineOption::HelpSection);
} // namespace zel::host
