#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

namespace zel::host
{
/** Exit codes of mulvo-host: each kind of failure has its own, so scripts can tell them apart. */
namespace ExitCode
{
constexpr int ok = 0;
constexpr int processingFailed = 1;
constexpr int badCommandLine = 2;
constexpr int badInputFile = 3;
constexpr int badPlugin = 4;
constexpr int cannotWriteOutput = 5;
constexpr int interrupted = 130;
}

/** A failure the user can act on: its message is printed as one line and the tool exits with
    its code. Thrown only before or instead of committing an output file. */
class ToolError : public std::runtime_error
{
public:
    ToolError (int exitCodeToUse, const juce::String& message)
        : std::runtime_error (message.toStdString()), exitCode (exitCodeToUse) {}

    int getExitCode() const noexcept { return exitCode; }

private:
    int exitCode;
};

/** A mistake on the command line: its message ends with the pointer to --help. */
inline ToolError commandLineError (const juce::String& message)
{
    return ToolError (ExitCode::badCommandLine, message + " (see mulvo-host --help)");
}

inline juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

inline juce::String quoted (const juce::File& file)
{
    return quoted (file.getFullPathName());
}
} // namespace zel::host
