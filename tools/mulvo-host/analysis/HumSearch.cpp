#include "analysis/HumSearch.h"

#include "analysis/HumSegments.h"
#include "analysis/HumTrackChoice.h"
#include "analysis/LongSteadyHum.h"
#include "analysis/StretchSearch.h"
#include "analysis/TrackRefinement.h"
#include "base/Interruption.h"
#include "base/Median.h"

#include <algorithm>
#include <tuple>

namespace zel::host
{
namespace
{
constexpr int framesPerStretch = 5;
constexpr int fewestFrames = 3;
constexpr double mostAFundamentalMoves = 1.5; // Hz from the median, over a whole file
constexpr double agreeingWithin = 0.05;       // Hz: stretches' best fits this close found one tone
constexpr size_t mostCandidates = 3;          // for the long stretches

struct SearchedFrames
{
    FrameBins frameBins;
    std::vector<StretchSearch> findings;
};

SearchedFrames searchEveryStretch (const FramePlayer& play)
{
    std::vector<StretchSearch> findings;
    auto frameBins = play ([&findings] (const FrameBins& frames) {
        // Seconds of work on a long file: a Ctrl-C is answered between stretches.
        Interruption::throwIfRequested();

        if (frames.getNumFrames() >= framesPerStretch)
            findings.push_back (searchStretch (frames, frames.getNumFrames() - framesPerStretch, framesPerStretch));
    });

    // A recording too short for five frames is one shorter stretch; the last frames are still held.
    if (findings.empty() && frameBins.getNumFrames() >= fewestFrames)
        findings.push_back (searchStretch (frameBins, 0, frameBins.getNumFrames()));

    return { std::move (frameBins), std::move (findings) };
}

/** The stretches with hum chosen along the track, at one fundamental: a stretch far from the
    others' median has found something else. */
std::vector<const StretchFinding*> agreeingHumStretches (const std::vector<StretchSearch>& searches)
{
    std::vector<const StretchFinding*> hum;
    std::vector<double> fundamentals;

    for (const auto* s : chooseAlongTrack (searches))
    {
        if (s != nullptr)
        {
            hum.push_back (s);
            fundamentals.push_back (s->fundamental);
        }
    }

    const auto centre = median (fundamentals);
    hum.erase (std::remove_if (hum.begin(), hum.end(),
                               [centre] (const StretchFinding* s) { return std::abs (s->fundamental - centre) > mostAFundamentalMoves; }),
               hum.end());
    return hum;
}

void describeNoHum (HumAnalysis& analysis, const std::vector<StretchSearch>& searches)
{
    analysis.reason = "no steady tone between 45 and 65 Hz with harmonics";

    // The strongest stretch still shows what was closest to hum.
    const auto& strongest = std::max_element (searches.begin(), searches.end(),
                                              [] (const StretchSearch& a, const StretchSearch& b) { return a.best.score < b.best.score; })
                                ->best;
    analysis.fundamental = strongest.fundamental;
    analysis.lowest = analysis.highest = strongest.fundamental;
    analysis.harmonics = strongest.harmonics;

    for (auto& h : analysis.harmonics)
        h.present = false;
}

/** Each harmonic as the stretches with hum found it: the median level, floor and steadiness,
    and present where it was in at least half of them. */
std::vector<HarmonicFinding> harmonicsOver (const std::vector<const StretchFinding*>& humStretches, double fundamental)
{
    const auto fewest = std::min_element (humStretches.begin(), humStretches.end(),
                                          [] (auto* a, auto* b) { return a->harmonics.size() < b->harmonics.size(); });
    std::vector<HarmonicFinding> harmonics;

    for (size_t k = 0; k < (*fewest)->harmonics.size(); ++k)
    {
        std::vector<double> levels, floors, steadiness;
        int present = 0;

        for (const auto* s : humStretches)
        {
            const auto& h = s->harmonics[k];
            levels.push_back (h.levelDb);
            floors.push_back (h.floorDb);
            steadiness.push_back (h.steadiness);
            present += h.present ? 1 : 0;
        }

        HarmonicFinding h;
        h.number = static_cast<int> (k + 1);
        h.frequency = h.number * fundamental;
        h.levelDb = median (levels);
        h.floorDb = median (floors);
        h.prominenceDb = h.levelDb - h.floorDb;
        h.steadiness = median (steadiness);
        h.present = 2 * present >= static_cast<int> (humStretches.size());
        harmonics.push_back (h);
    }

    return harmonics;
}

std::vector<FundamentalPoint> refinedTrack (const FramePlayer& play, const HumAnalysis& analysis, std::vector<bool> humFrames)
{
    TrackRefinement refinement (analysis, std::move (humFrames));
    play ([&refinement] (const FrameBins& frames) { refinement.frameMade (frames); });
    return refinement.track (analysis);
}

/** The fundamentals the stretches' best fits agree on (within 0.05 Hz either side), those most
    agree on first, a few at most, each agreed on by two stretches at least. */
std::vector<double> mostAgreedFundamentals (const std::vector<StretchSearch>& searches)
{
    std::vector<double> fits;

    for (const auto& s : searches)
        if (! s.best.harmonics.empty())
            fits.push_back (s.best.fundamental);

    std::sort (fits.begin(), fits.end());
    std::vector<double> candidates;

    while (candidates.size() < mostCandidates)
    {
        auto mostFrom = fits.end(), mostTo = fits.end();

        for (auto from = fits.begin(); from != fits.end(); ++from)
        {
            const auto to = std::upper_bound (from, fits.end(), *from + 2.0 * agreeingWithin);

            if (mostFrom == fits.end() || to - from > mostTo - mostFrom)
                std::tie (mostFrom, mostTo) = std::make_pair (from, to);
        }

        if (mostTo - mostFrom < 2)
            break;

        candidates.push_back (median ({ mostFrom, mostTo }));
        fits.erase (mostFrom, mostTo);
    }

    return candidates;
}

double shareOf (const std::vector<const StretchFinding*>& stretches, int numFrames)
{
    std::vector<bool> covered (static_cast<size_t> (numFrames), false);

    for (const auto* s : stretches)
        std::fill (covered.begin() + s->first, covered.begin() + s->first + s->count, true);

    return static_cast<double> (std::count (covered.begin(), covered.end(), true)) / std::max (1, numFrames);
}

void describeHum (HumAnalysis& analysis, const FramePlayer& play, const FrameBins& frameBins,
                  const std::vector<const StretchFinding*>& humStretches, bool redrawTrack)
{
    std::vector<double> fundamentals;

    for (const auto* s : humStretches)
    {
        fundamentals.push_back (s->fundamental);
        analysis.track.push_back ({ s->centreSeconds, s->fundamental, s->drift });
    }

    analysis.fundamental = median (fundamentals);
    analysis.lowest = *std::min_element (fundamentals.begin(), fundamentals.end());
    analysis.highest = *std::max_element (fundamentals.begin(), fundamentals.end());
    analysis.harmonics = harmonicsOver (humStretches, analysis.fundamental);
    analysis.segments = humSegments (frameBins, humStretches, analysis.seconds);

    if (redrawTrack)
        analysis.track = refinedTrack (play, analysis, humFramesOf (frameBins, humStretches));

    for (const auto& p : analysis.track)
    {
        analysis.lowest = std::min (analysis.lowest, p.hz);
        analysis.highest = std::max (analysis.highest, p.hz);
    }

    for (const auto& s : analysis.segments)
        analysis.share += (s.end - s.start) / analysis.seconds;

    analysis.reason = "a steady tone at " + juce::String (analysis.fundamental, 2) + " Hz with "
                    + juce::String (static_cast<int> (analysis.presentHarmonics().size())) + " harmonics, in "
                    + juce::String (juce::roundToInt (analysis.share * 100.0)) + " % of the recording";
}
} // namespace

HumAnalysis findHum (const FramePlayer& play, double seconds)
{
    HumAnalysis analysis;
    analysis.seconds = seconds;
    const auto searched = searchEveryStretch (play);
    const auto& frameBins = searched.frameBins;

    if (frameBins.getNumFrames() < fewestFrames)
    {
        analysis.reason = "too short to tell: hum is judged on at least "
                        + juce::String ((fewestFrames + 1) * frameBins.hop / frameBins.rate, 1) + " s";
        return analysis;
    }

    const auto humStretches = agreeingHumStretches (searched.findings);

    // Where the short stretches found no hum, or not all along, a steady hum that a bass line
    // covers note after note may still hold over long ones (LongSteadyHum.h): the long
    // stretches' finding stands where it covers more of the recording.
    std::vector<StretchFinding> longStretches;
    std::vector<const StretchFinding*> longHum;
    const auto candidates = mostAgreedFundamentals (searched.findings);

    if (shareOf (humStretches, frameBins.getNumFrames()) < 1.0 && ! candidates.empty())
    {
        longStretches = LongSteadyHum::find (play, candidates);

        for (const auto& s : longStretches)
            longHum.push_back (&s);
    }

    const auto useLong = shareOf (longHum, frameBins.getNumFrames()) > shareOf (humStretches, frameBins.getNumFrames());
    analysis.hum = ! humStretches.empty() || useLong;

    if (useLong)
        describeHum (analysis, play, frameBins, longHum, false);
    else if (analysis.hum)
        describeHum (analysis, play, frameBins, humStretches, true);
    else
        describeNoHum (analysis, searched.findings);

    return analysis;
}
} // namespace zel::host
