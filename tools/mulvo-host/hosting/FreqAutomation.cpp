/*
 * Follows a frequency path by setting a parameter to precomputed grid values. The constructor
 * builds the table, and `beforeBlock` picks an entry for each block, recording the number of moves
 * and their extremes.
 */
#include "hosting/FreqAutomation.h"

#include "base/ToolError.h"
#include "hosting/HostedParameters.h"
#include "hosting/PlainLimits.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
namespace
{
// Beyond half a step, so a path that sits on the boundary between two grid points stays put.
constexpr double hysteresisSteps = 0.6;
}

FreqAutomation::FreqAutomation (juce::AudioPluginInstance& plugin, std::function<double (double)> path, double rate)
    : freq (HostedParameters::find (plugin, Params::ids::freq)), hzAt (std::move (path)), sampleRate (rate)
{
    const auto limits = PlainLimits::of (plugin, Params::ids::freq);
    minimum = limits.minimum;
    step = limits.step;
    // Rounding absorbs floating-point error in the division. Limits of 40 and 70 with a step of
    // 0.1 give 300 intervals, so 301 entries with both ends included.
    const auto points = juce::roundToInt ((limits.maximum - limits.minimum) / step);

    for (int i = 0; i <= points; ++i)
        normalisedAtGridPoint.push_back (HostedParameters::normalisedFor (*freq, Params::ids::freq, minimum + i * step));
}

void FreqAutomation::beforeBlock (juce::int64 position)
{
    const auto target = (hzAt (static_cast<double> (position) / sampleRate) - minimum) / step;
    const auto nearest = juce::jlimit (0, static_cast<int> (normalisedAtGridPoint.size()) - 1, juce::roundToInt (target));

    // Distances are in grid steps: from point 100, a target of 100.55 stays and 100.7 moves to
    // 101.
    if (current >= 0 && std::abs (target - current) <= hysteresisSteps)
        return;

    // A path beyond the limits is clamped to the end point and is not counted as another move.
    if (nearest == current)
        return;

    current = nearest;
    freq->setValueNotifyingHost (normalisedAtGridPoint[static_cast<size_t> (current)]);

    const auto hz = minimum + current * step;
    lowest = moves == 0 ? hz : std::min (lowest, hz);
    highest = moves == 0 ? hz : std::max (highest, hz);
    ++moves;
}
} // namespace zel::host
