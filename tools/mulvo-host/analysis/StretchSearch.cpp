#include "analysis/StretchSearch.h"

#include "analysis/CombCandidates.h"
#include "analysis/FundamentalFit.h"
#include "analysis/HumBand.h"
#include "analysis/LowBand.h"

#include <algorithm>
#include <tuple>

namespace zel::host
{
namespace
{
constexpr double presentSteadiness = 0.65, presentProminenceDb = 6.0, lowHarmonicProminenceDb = 3.0;
constexpr double leastEvenness = 0.25; // the weakest frame's energy over the steady part's

double hannGainAt (double binOffset)
{
    const auto x = std::abs (binOffset);

    if (x < 1.0e-9)
        return 1.0;

    const auto pix = juce::MathConstants<double>::pi * x;
    return std::abs (std::sin (pix) / pix / (1.0 - x * x));
}

HarmonicFinding harmonicAt (const FrameBins& frameBins, const StretchSpectrum& stretch, const SteadySums& sums,
                            int k, double fundamental)
{
    const auto channels = static_cast<double> (frameBins.getNumChannels());
    const auto toSineDb = 10.0 * std::log10 (16.0 / (static_cast<double> (frameBins.frameLength) * frameBins.frameLength));

    HarmonicFinding h;
    h.number = k;
    h.frequency = k * fundamental;

    const auto exactBin = frameBins.binOf (h.frequency);
    const auto bin = juce::jlimit (0, frameBins.numBins - 1, juce::roundToInt (exactBin));
    const auto steady = sums.steadyEnergy (k);

    h.steadiness = sums.steadiness (k);
    h.levelDb = 10.0 * std::log10 (std::max (steady / channels, 1.0e-30)) + toSineDb
              - 20.0 * std::log10 (hannGainAt (exactBin - bin));
    h.floorDb = 10.0 * std::log10 (stretch.floor[static_cast<size_t> (bin)] / channels) + toSineDb;
    h.prominenceDb = h.levelDb - h.floorDb;
    // Hum never stops: a harmonic missing from one frame, as a note is between its repeats,
    // is not hum however well its other frames line up.
    const auto evenness = steady > 0.0 ? sums.weakestFrame[static_cast<size_t> (k)] / steady : 0.0;
    h.present = h.steadiness >= presentSteadiness && h.prominenceDb >= presentProminenceDb && evenness >= leastEvenness;
    return h;
}

void judge (StretchFinding& finding)
{
    for (const auto& h : finding.harmonics)
    {
        if (h.present)
        {
            ++finding.present;
            finding.score += std::min (h.prominenceDb, 30.0);
        }
    }

    // A lone harmonic counts only as a fundamental or second harmonic: a lone higher one is
    // as likely a harmonic of some other fundamental.
    finding.hum = finding.present >= 2
               || std::any_of (finding.harmonics.begin(), finding.harmonics.end(),
                               [] (const HarmonicFinding& h) { return h.present && h.number <= 2 && h.prominenceDb >= StretchFinding::aloneProminenceDb; });

    // Hum has its strength low: one of its first three harmonics stands out at least a little.
    // Without that, harmonics 4 and 8 of 62.5 Hz are more likely the 5th and 10th of 50 Hz.
    finding.hum = finding.hum
               && std::any_of (finding.harmonics.begin(), finding.harmonics.end(),
                               [] (const HarmonicFinding& h) { return h.number <= 3 && h.prominenceDb >= lowHarmonicProminenceDb; });
}

StretchFinding measureAt (const FrameBins& frameBins, const StretchSpectrum& stretch, const FundamentalFit& fit)
{
    // The fit's fundamental is that at the middle frame's start; what is reported is the
    // fundamental at the stretch's centre, where the middle frame's centre is.
    const auto halfFrame = 0.5 * frameBins.frameLength / frameBins.rate;
    const auto middle = stretch.first + stretch.count / 2;

    StretchFinding finding;
    finding.first = stretch.first;
    finding.count = stretch.count;
    finding.drift = fit.drift;
    finding.fundamental = fit.fundamental + fit.drift * halfFrame;
    finding.centreSeconds = frameBins.starts[static_cast<size_t> (middle)] + halfFrame;

    // Every harmonic below the band, measured at the fundamental found.
    const auto below = std::min (HumBand::highestHarmonic, static_cast<int> (LowBand::topHz / fit.fundamental));
    const std::vector<bool> all (static_cast<size_t> (below + 1), true);
    const auto sums = SteadySums::of (frameBins, stretch, fit.fundamental, fit.drift, fit.offsets, all);

    for (int k = 1; k <= below; ++k)
        finding.harmonics.push_back (harmonicAt (frameBins, stretch, sums, k, finding.fundamental));

    judge (finding);
    return finding;
}
} // namespace

StretchSearch searchStretch (const FrameBins& frameBins, int first, int count)
{
    const auto stretch = StretchSpectrum::of (frameBins, first, count);
    StretchSearch search;
    search.best.first = first;
    search.best.count = count;

    const auto higher = [] (const StretchFinding& a, const StretchFinding& b) { return a.score > b.score; };

    for (auto start : combCandidates (frameBins, stretch))
    {
        for (const auto& fit : FundamentalFit::near (frameBins, stretch, start))
        {
            auto candidate = measureAt (frameBins, stretch, fit);

            if (search.best.harmonics.empty() || std::make_tuple (candidate.hum, candidate.score) > std::make_tuple (search.best.hum, search.best.score))
                search.best = candidate;

            if (candidate.present > 0)
            {
                search.fits.insert (std::upper_bound (search.fits.begin(), search.fits.end(), candidate, higher), std::move (candidate));

                if (search.fits.size() > StretchSearch::mostKept)
                    search.fits.pop_back();
            }
        }
    }

    return search;
}
} // namespace zel::host
