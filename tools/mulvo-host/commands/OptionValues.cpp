/*
 * Turns option text into checked values. `number`, `wholeNumber` and `assignment` all rest on one
 * strict parser, which yields nothing for bad text, and each adds the error message that fits its
 * option. `file` only resolves a path and does not check that it exists.
 */
#include "commands/OptionValues.h"

#include "base/ToolError.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace zel::host
{
namespace
{
/** The whole text as a finite number, or nothing. */
std::optional<double> finiteNumber (const juce::String& text)
{
    const auto s = text.trim().toStdString();
    char* end = nullptr;
    const auto value = std::strtod (s.c_str(), &end);

    // `strtod` stops quietly at the first character it cannot use, so the end pointer must reach
    // the end of the text: "60Hz" is refused. The finite check refuses "nan", "inf" and overflow
    // such as "1e999".
    if (s.empty() || end != s.c_str() + s.size() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
} // namespace

namespace OptionValues
{
double number (const juce::String& option, const juce::String& text)
{
    const auto value = finiteNumber (text);

    if (! value)
        throw commandLineError (option + " needs a number, not " + quoted (text));

    return *value;
}

int wholeNumber (const juce::String& option, const juce::String& text, int lowest, int highest)
{
    const auto value = number (option, text);

    // The range is checked on the double, before the cast, so the cast cannot overflow. "1e2"
    // passes as 100; "2.5" does not.
    if (! juce::exactlyEqual (value, std::floor (value)) || value < lowest || value > highest)
        throw commandLineError (option + " takes a whole number from " + juce::String (lowest) + " to "
                                + juce::String (highest) + ", not " + quoted (text));

    return static_cast<int> (value);
}

PluginSettings::Assignment assignment (const juce::String& text)
{
    const auto equals = text.indexOfChar ('=');

    // A missing "=" gives -1 and an empty ID gives 0, so one comparison covers both.
    if (equals <= 0 || equals == text.length() - 1)
        throw commandLineError ("--set needs ID=VALUE, as in freq=60, not " + quoted (text));

    const auto id = text.substring (0, equals).trim();
    const auto valueText = text.substring (equals + 1).trim();
    const auto value = finiteNumber (valueText);

    // Said of the parameter, without the pointer to --help, as HostedParameters says that a
    // value is out of range.
    if (! value)
        throw ToolError (ExitCode::badCommandLine, id + "=" + valueText + " is not a number; --set takes plain values, as in freq=60");

    return { id, *value };
}

juce::File file (const juce::String& text)
{
    // `getChildFile` returns an absolute path unchanged.
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
} // namespace OptionValues
} // namespace zel::host
