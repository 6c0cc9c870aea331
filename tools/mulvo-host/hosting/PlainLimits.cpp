/*
 * Builds the limits of one hosted parameter from its plain range, so that the step always comes
 * out positive for a parameter that exists.
 */
#include "hosting/PlainLimits.h"

#include "base/ToolError.h"
#include "hosting/HostedParameters.h"

namespace zel::host
{
namespace
{
int decimalsShownIn (const juce::String& text)
{
    // Units go first, so only digits after the point count: "0.25 s" becomes "0.25" and gives 2.
    const auto number = text.retainCharacters ("0123456789.-");
    return number.containsChar ('.') ? number.fromLastOccurrenceOf (".", false, false).length() : 0;
}
} // namespace

PlainLimits PlainLimits::of (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    auto* parameter = HostedParameters::find (plugin, id);

    if (parameter == nullptr)
        throw ToolError (ExitCode::badPlugin, plugin.getName() + " has no parameter " + quoted (id)
                                                  + "; mulvo-host cannot suggest settings for it");

    const auto range = HostedParameters::plainRangeOf (*parameter);
    PlainLimits limits { range.minimum, range.maximum, range.step };

    // Two decimals give 10^-2 = 0.01; a mid-travel text without a point gives 10^0 = 1.
    if (limits.step <= 0.0)
        limits.step = std::pow (10.0, -decimalsShownIn (parameter->getText (0.5f, 64)));

    return limits;
}
} // namespace zel::host
