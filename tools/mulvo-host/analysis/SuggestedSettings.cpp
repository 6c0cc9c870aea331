#include "analysis/SuggestedSettings.h"

#include <cmath>

namespace zel::host
{
namespace
{
constexpr double marginBelowFloor = SuggestedSettings::marginBelowFloorDb;
// How far the automation may leave the path: its hysteresis (0.6 of a 0.1 Hz step) and the
// path's own error.
constexpr double followingError = 0.08;
constexpr double rateWhenUnknown = 48000.0;
// What a harmonic that needs the deepest cut may lose to its wandering off the cut's centre.
constexpr double wanderingAllowance = 3.0;

double onGrid (double value, const SettingLimits::Range& range)
{
    if (range.step > 0.0)
        value = range.minimum + std::round ((value - range.minimum) / range.step) * range.step;

    return juce::jlimit (range.minimum, range.maximum, value);
}

/** The harmonics to cut and how deep each must go. */
struct Need
{
    std::vector<std::pair<int, double>> depths;     // (harmonic, dB): what a cut must reach
    std::vector<std::pair<int, double>> wanted;     // the same, before the deepest cut limits it
    double lowestOffset = 0.0, highestOffset = 0.0; // Hz of the fundamental, from freq
    double sampleRate = rateWhenUnknown;
    bool beyondReach = false; // some harmonic needs more than the deepest cut
};

/** The least a harmonic is cut anywhere the hum strays to (the gain is lowest at the centre
    and rises either side, so the edges of the stray are the worst). */
double leastCut (const HumCut& cut, int k, double freq, const Need& need)
{
    return -std::max (cut.stageGainDb (k, k * (freq + need.lowestOffset)), cut.stageGainDb (k, k * (freq + need.highestOffset)));
}

/** How far a cut falls short of what is needed: negative when it cuts deep enough everywhere. */
double shortfall (const HumCut& cut, double freq, const Need& need)
{
    auto worst = -1.0e9;

    for (const auto& [k, depth] : need.depths)
        worst = std::max (worst, depth - leastCut (cut, k, freq, need));

    return worst;
}

/** The shallowest depth on the grid that cuts deep enough at this Q, or the deepest there is
    (also when some harmonic needs more than that anyway). */
double shallowestDepth (const SuggestedSettings& s, const Need& need, const SettingLimits& limits, double q)
{
    auto low = limits.depth.minimum, high = limits.depth.maximum;

    if (need.beyondReach || shortfall (HumCut (s.freq, s.harmonics, high, q, need.sampleRate), s.freq, need) > 0.0)
        return high;

    for (int i = 0; i < 30 && high - low > std::max (limits.depth.step, 0.05); ++i)
    {
        const auto middle = 0.5 * (low + high);
        (shortfall (HumCut (s.freq, s.harmonics, middle, q, need.sampleRate), s.freq, need) > 0.0 ? low : high) = middle;
    }

    return onGrid (high + 0.5 * limits.depth.step, limits.depth);
}

Need needOf (const HumAnalysis& analysis, SuggestedSettings& settings, const SettingLimits& limits, bool following)
{
    Need need;
    need.sampleRate = analysis.sampleRate > 0.0 ? analysis.sampleRate : rateWhenUnknown;
    const auto highestCut = static_cast<int> (limits.harmonics.maximum);

    for (const auto& h : analysis.harmonics)
    {
        if (! h.present)
            continue;

        if (h.number > highestCut)
        {
            settings.unreachable.push_back (h.number);
            continue;
        }

        // A harmonic too strong for the deepest cut is cut as deep as the cut goes, less
        // what the wandering costs: asking more would only widen the cut for nothing.
        settings.harmonics = h.number;
        need.depths.emplace_back (h.number, std::min (h.prominenceDb + marginBelowFloor, limits.depth.maximum - wanderingAllowance));
        need.wanted.emplace_back (h.number, h.prominenceDb + marginBelowFloor);
        need.beyondReach = need.beyondReach || h.prominenceDb + marginBelowFloor > limits.depth.maximum;
    }

    settings.harmonics = static_cast<int> (onGrid (std::max (1, settings.harmonics), limits.harmonics));
    need.lowestOffset = following ? -followingError : std::min (analysis.lowest, analysis.fundamental) - settings.freq;
    need.highestOffset = following ? followingError : std::max (analysis.highest, analysis.fundamental) - settings.freq;
    return need;
}
} // namespace

SuggestedSettings SuggestedSettings::suggest (const HumAnalysis& analysis, const SettingLimits& limits, bool following)
{
    SuggestedSettings best;
    best.freq = onGrid (analysis.fundamental, limits.freq);
    const auto need = needOf (analysis, best, limits, following);
    const auto bandFrom = 0.5 * best.freq, bandTo = (best.harmonics + 0.5) * best.freq;
    auto bestShortfall = 1.0e9, bestCutHz = 1.0e9;

    // Each Q with the shallowest depth that does at it; of those that cut deep enough, the one
    // that takes the fewest hertz; if none does, the one that comes closest.
    for (auto q = limits.q.maximum; q >= limits.q.minimum - 1.0e-9; q -= std::max (limits.q.step, 1.0))
    {
        const auto depth = shallowestDepth (best, need, limits, q);
        const HumCut cut (best.freq, best.harmonics, depth, q, need.sampleRate);
        const auto missing = std::max (0.0, shortfall (cut, best.freq, need));

        if (missing > bestShortfall + 1.0)
            continue;

        const auto cost = cut.costBetween (bandFrom, bandTo);

        if (missing < bestShortfall - 1.0 || cost.cutHz < bestCutHz)
        {
            bestShortfall = missing;
            bestCutHz = cost.cutHz;
            best.q = onGrid (q, limits.q);
            best.depth = depth;
            best.cost = cost;
        }
    }

    // What is left above the floor: the harmonics the deepest cut cannot take all the way.
    const HumCut chosen (best.freq, best.harmonics, best.depth, best.q, need.sampleRate);

    for (const auto& [k, depth] : need.wanted)
        best.shortfallDb = std::max (best.shortfallDb, depth - leastCut (chosen, k, best.freq, need));

    return best;
}

juce::String SuggestedSettings::describe() const
{
    return "freq=" + juce::String (freq, 1) + " harmonics=" + juce::String (harmonics)
         + " depth=" + juce::String (depth, 1) + " q=" + juce::String (q, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::String SuggestedSettings::describeCost() const
{
    return "takes " + juce::String (cost.cutHz, 1) + " of the " + juce::String (juce::roundToInt (cost.toHz - cost.fromHz))
         + " Hz between " + juce::String (juce::roundToInt (cost.fromHz)) + " and " + juce::String (juce::roundToInt (cost.toHz))
         + " Hz more than 3 dB down; that band loses " + juce::String (-cost.meanGainDb, 2) + " dB"
         + (shortfallDb > 0.05 ? "; it falls " + juce::String (shortfallDb, 1) + " dB short of taking every harmonic 3 dB under its floor" : juce::String());
}
} // namespace zel::host
