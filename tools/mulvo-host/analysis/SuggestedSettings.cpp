#include "analysis/SuggestedSettings.h"

#include <cmath>

namespace
{
constexpr double smallestDepth = 24.0, depthBelowFloor = 6.0;
// A cut's error may be this share of its bandwidth (frequency / Q) and still cut nearly in full.
constexpr double toleratedShareOfBandwidth = 0.15;
// How far the automation may trail the fundamental, beside the grid.
constexpr double followingError = 0.03;

double onGrid (double value, const SettingLimits::Range& range)
{
    if (range.step > 0.0)
        value = range.minimum + std::round ((value - range.minimum) / range.step) * range.step;

    return juce::jlimit (range.minimum, range.maximum, value);
}
} // namespace

SuggestedSettings SuggestedSettings::suggest (const HumAnalysis& analysis, const SettingLimits& limits, bool following)
{
    SuggestedSettings settings;
    settings.freq = onGrid (analysis.fundamental, limits.freq);

    const auto highestCut = static_cast<int> (limits.harmonics.maximum);
    double strongest = 0.0;

    for (const auto& h : analysis.harmonics)
    {
        if (! h.present)
            continue;

        if (h.number > highestCut)
        {
            settings.unreachable.push_back (h.number);
            continue;
        }

        settings.harmonics = h.number;
        strongest = std::max (strongest, h.prominenceDb);
    }

    settings.harmonics = static_cast<int> (onGrid (std::max (1, settings.harmonics), limits.harmonics));
    settings.depth = onGrid (std::ceil (std::max (smallestDepth, strongest + depthBelowFloor)), limits.depth);

    const auto gridError = 0.5 * std::max (limits.freq.step, 0.01);
    const auto wandering = following ? followingError : 0.5 * (analysis.highest - analysis.lowest)
                                                            + std::abs (analysis.fundamental - settings.freq);
    const auto error = gridError + wandering;
    settings.q = onGrid (std::floor (toleratedShareOfBandwidth * settings.freq / error), limits.q);
    return settings;
}

juce::String SuggestedSettings::describe() const
{
    return "freq=" + juce::String (freq, 1) + " harmonics=" + juce::String (harmonics)
         + " depth=" + juce::String (depth, 1) + " q=" + juce::String (q, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
