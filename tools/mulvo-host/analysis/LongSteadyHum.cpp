/*
 * Tests candidate fundamentals for a tone that keeps its phase over stretches of up to 15 frames.
 * One play of the frames copies the few bins around each candidate's harmonics; after it, each
 * long stretch is searched for the fundamental near the candidate at which those bins, turned back
 * in phase, add up best. Frames that do not fit the common phasor are weighted down, so loud music
 * in part of a stretch counts little. The candidate with hum in more stretches wins, and its
 * findings are returned.
 */
#include "analysis/LongSteadyHum.h"

#include "analysis/HumBand.h"
#include "analysis/LowBand.h"
#include "base/Interruption.h"
#include "base/Median.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace zel::host
{
namespace
{
using Complex = std::complex<double>;

constexpr int longestStretch = 15;      // frames: about 20 s
constexpr double candidateSpan = 0.05;  // Hz either side of the candidate
constexpr double fitStep = 0.0005;      // Hz: harmonic 8 turns a twentieth of a turn over 20 s
constexpr int floorBinsEitherSide = 14; // bins either side, as StretchSpectrum's floor
constexpr int reweighingPasses = 3;     // enough to settle on the frames that share the tone
constexpr double holdingDistance = 4.0; // a frame within noise at four times the floor holds the tone
constexpr int leastHoldingFrames = 4;   // and so many hold it, two of them sharing no sample
constexpr double leastProminenceDb = 6.0, leastLowHarmonicProminenceDb = 3.0;
// Hum never stops: no frame but one (where a note on the hum's frequency may cancel it) under a
// quarter of the steady part.
constexpr double leastWeakestFrame = 0.25;

/** What one frame holds near each harmonic of the candidate: a few bins per channel, and the
    median power of the bins around (the local floor, channels summed). */
struct FrameNearHarmonics
{
    std::vector<std::vector<Complex>> bins; // [harmonic - 1][channel * width + i]
    std::vector<double> floor;              // [harmonic - 1]
};

struct Layout
{
    std::vector<int> lowestBin, width; // per harmonic - 1
    int channels = 0;
};

Layout layoutFor (const FrameBins& frameBins, double candidate)
{
    Layout layout;
    layout.channels = frameBins.getNumChannels();
    // Dividing by the top of the search span keeps the last harmonic within the band even at the
    // highest fundamental tried. A candidate too high for one harmonic gets an empty layout, which
    // find skips.
    const auto highest = std::min (HumBand::highestHarmonic, static_cast<int> (LowBand::topHz / (candidate + candidateSpan)));

    for (int k = 1; k <= highest; ++k)
    {
        // The span widens with the harmonic number: at harmonic 8 the 0.05 Hz either side becomes
        // 0.4 Hz. One more bin at each end leaves room for rounding.
        const auto low = juce::roundToInt (frameBins.binOf (k * (candidate - candidateSpan))) - 1;
        const auto high = juce::roundToInt (frameBins.binOf (k * (candidate + candidateSpan))) + 1;
        layout.lowestBin.push_back (std::max (0, low));
        layout.width.push_back (std::min (frameBins.numBins - 1, high) - std::max (0, low) + 1);
    }

    return layout;
}

FrameNearHarmonics nearHarmonics (const FrameBins& frameBins, int frame, const Layout& layout, double candidate)
{
    FrameNearHarmonics near;
    std::vector<double> around;

    for (size_t h = 0; h < layout.width.size(); ++h)
    {
        std::vector<Complex> bins;

        for (int ch = 0; ch < layout.channels; ++ch)
            for (int i = 0; i < layout.width[h]; ++i)
                bins.emplace_back (frameBins.frame (ch, frame)[layout.lowestBin[h] + i]);

        // The floor is the median of up to 29 bins, so a tone filling a few of them hardly lifts
        // it; near the ends of the spectrum there are fewer.
        const auto centre = juce::roundToInt (frameBins.binOf (static_cast<double> (h + 1) * candidate));
        around.clear();

        for (int b = std::max (0, centre - floorBinsEitherSide); b <= std::min (frameBins.numBins - 1, centre + floorBinsEitherSide); ++b)
        {
            double power = 0.0;

            for (int ch = 0; ch < layout.channels; ++ch)
                power += std::norm (std::complex<double> (frameBins.frame (ch, frame)[b]));

            around.push_back (power);
        }

        near.bins.push_back (std::move (bins));
        // Kept above zero, even in digital silence, because later steps divide by the floor.
        near.floor.push_back (std::max (median (around), 1.0e-30));
    }

    return near;
}

/** One harmonic's frames in a long stretch, turned back along a steady fundamental. */
struct Turned
{
    std::vector<Complex> values; // [frame * channels + channel]
    std::vector<double> energy;  // per frame, channels summed
};

/** The steady part's weights, by reweighting from no tone at all (see the header). */
std::vector<double> weightsOf (const Turned& turned, int channels, double floor, std::vector<Complex>& phasor)
{
    const auto frames = turned.energy.size();
    std::vector<double> weights (frames);
    // With a zero phasor the first pass weights each frame by the inverse of its energy, so the
    // loudest frames pull least; later passes measure the distance from the tone found so far.
    phasor.assign (static_cast<size_t> (channels), Complex());

    for (int pass = 0; pass < reweighingPasses; ++pass)
    {
        std::vector<Complex> sum (static_cast<size_t> (channels));
        double total = 0.0;

        for (size_t t = 0; t < frames; ++t)
        {
            double distance = 0.0;

            for (size_t ch = 0; ch < static_cast<size_t> (channels); ++ch)
                distance += std::norm (turned.values[t * static_cast<size_t> (channels) + ch] - phasor[ch]);

            // The floor caps the weight, so a frame that happens to match the phasor exactly
            // cannot take over. With a floor of 1, distances of 0.2 and 1 both weigh 1, and a
            // distance of 50 weighs 0.02.
            weights[t] = 1.0 / std::max (distance, floor);
            total += weights[t];

            for (size_t ch = 0; ch < static_cast<size_t> (channels); ++ch)
                sum[ch] += turned.values[t * static_cast<size_t> (channels) + ch] * weights[t];
        }

        for (size_t ch = 0; ch < static_cast<size_t> (channels); ++ch)
            phasor[ch] = sum[ch] / total;
    }

    return weights;
}

// Judges one long stretch for one candidate. It keeps references to the frames, bins and layout,
// which must outlive it, and centre must be set to the candidate before judge is called.
class LongStretch
{
public:
    LongStretch (const std::vector<FrameNearHarmonics>& framesHeld, const FrameBins& bins, const Layout& layoutUsed, int firstFrame, int numFrames)
        : frames (framesHeld), frameBins (bins), layout (layoutUsed), first (firstFrame), count (numFrames)
    {
        for (size_t h = 0; h < layout.width.size(); ++h)
        {
            double sum = 0.0;

            for (int t = first; t < first + count; ++t)
                sum += frames[static_cast<size_t> (t)].floor[h];

            floors.push_back (sum / count);
        }
    }

    // Reads one bin per frame, the one nearest harmonic h + 1 of f0, and undoes the phase a steady
    // tone gains between frames, so that hum gives nearly the same complex value in every frame
    // while other sounds tend to scatter.
    Turned turned (size_t h, double f0) const
    {
        const auto k = static_cast<double> (h + 1);
        const auto index = juce::jlimit (0, layout.width[h] - 1, juce::roundToInt (frameBins.binOf (k * f0)) - layout.lowestBin[h]);
        const auto channels = static_cast<size_t> (layout.channels);
        Turned turned { std::vector<Complex> (static_cast<size_t> (count) * channels), std::vector<double> (static_cast<size_t> (count)) };

        for (int t = 0; t < count; ++t)
        {
            const auto& near = frames[static_cast<size_t> (first + t)];
            // Turned back to the stretch's first frame: the window's own phase is the same in every frame.
            const auto elapsed = frameBins.starts[static_cast<size_t> (first + t)] - frameBins.starts[static_cast<size_t> (first)];
            // Only the fraction of a turn matters: 67.25 turns elapsed are undone by a quarter
            // turn back.
            const auto turn = std::polar (1.0, -juce::MathConstants<double>::twoPi * std::fmod (k * f0 * elapsed, 1.0));

            for (size_t ch = 0; ch < channels; ++ch)
            {
                const auto value = near.bins[h][ch * static_cast<size_t> (layout.width[h]) + static_cast<size_t> (index)];
                turned.values[static_cast<size_t> (t) * channels + ch] = value * turn;
                turned.energy[static_cast<size_t> (t)] += std::norm (value);
            }
        }

        return turned;
    }

    /** How strongly the harmonics' steady parts stand over their floors at f0. */
    double likelihood (double f0) const
    {
        double total = 0.0;
        std::vector<Complex> phasor;

        for (size_t h = 0; h < floors.size(); ++h)
        {
            weightsOf (turned (h, f0), layout.channels, floors[h], phasor);
            double steady = 0.0;

            for (const auto& p : phasor)
                steady += std::norm (p);

            // The cap of 1000, or 30 dB, keeps one very strong harmonic from deciding the
            // fundamental alone.
            total += std::min (steady / floors[h], 1000.0);
        }

        return total;
    }

    HarmonicFinding harmonicAt (size_t h, double f0) const
    {
        const auto values = turned (h, f0);
        std::vector<Complex> phasor;
        const auto weights = weightsOf (values, layout.channels, floors[h], phasor);
        // A sine of amplitude A peaks at A * N / 4 under a Hann window of N samples, so a factor
        // of 16 / (N * N) in power gives levels relative to a sine of amplitude 1.
        const auto toSineDb = 10.0 * std::log10 (16.0 / (static_cast<double> (frameBins.frameLength) * frameBins.frameLength));
        const auto channels = static_cast<double> (layout.channels);

        double steady = 0.0, weightSum = 0.0, weightedEnergy = 0.0;
        auto quiet = 0; // frames under a quarter of the steady part
        int holding = 0, firstHolding = -1, lastHolding = -1;

        for (const auto& p : phasor)
            steady += std::norm (p);

        for (size_t t = 0; t < weights.size(); ++t)
        {
            weightSum += weights[t];
            weightedEnergy += weights[t] * values.energy[t];
            quiet += values.energy[t] < leastWeakestFrame * steady ? 1 : 0;

            // The weight is one over the distance, or over the floor if that is larger, so this
            // asks whether the frame lies within four floors of the phasor: with a floor of 2, up
            // to a distance of 8.
            if (weights[t] * holdingDistance * floors[h] >= 1.0)
            {
                ++holding;
                firstHolding = firstHolding < 0 ? static_cast<int> (t) : firstHolding;
                lastHolding = static_cast<int> (t);
            }
        }

        HarmonicFinding finding;
        finding.number = static_cast<int> (h + 1);
        finding.frequency = finding.number * f0;
        const auto exactBin = frameBins.binOf (finding.frequency);
        // The last term makes up for a frequency that falls between bins: half a bin off, the gain
        // is about 0.85, which adds some 1.4 dB.
        finding.levelDb = 10.0 * std::log10 (std::max (steady / channels, 1.0e-30)) + toSineDb - 20.0 * std::log10 (hannGainAt (exactBin - std::round (exactBin)));
        finding.floorDb = 10.0 * std::log10 (floors[h] / channels) + toSineDb;
        finding.prominenceDb = finding.levelDb - finding.floorDb;
        // Steady power over the weighted mean energy: 1 when the frames hold nothing but the tone,
        // towards 0 when their phases scatter.
        finding.steadiness = weightedEnergy > 0.0 ? steady * weightSum / weightedEnergy : 0.0;
        finding.present = holding >= leastHoldingFrames && lastHolding - firstHolding >= 2 && finding.prominenceDb >= leastProminenceDb
                       && quiet <= 1;
        return finding;
    }

    StretchFinding judge() const
    {
        auto best = 0.0, bestLikelihood = -1.0;

        // Tries some 200 fundamentals across the span and keeps the likeliest, the lowest on a
        // tie. The tiny margin in the limit lets the last step survive accumulated rounding.
        for (auto f0 = centre - candidateSpan; f0 <= centre + candidateSpan + 1.0e-9; f0 += fitStep)
        {
            const auto l = likelihood (f0);

            if (l > bestLikelihood)
            {
                bestLikelihood = l;
                best = f0;
            }
        }

        StretchFinding finding;
        finding.first = first;
        finding.count = count;
        finding.fundamental = best;
        finding.centreSeconds = 0.5 * (frameBins.starts[static_cast<size_t> (first)] + frameBins.starts[static_cast<size_t> (first + count - 1)])
                              + 0.5 * frameBins.frameLength / frameBins.rate;

        for (size_t h = 0; h < floors.size(); ++h)
        {
            finding.harmonics.push_back (harmonicAt (h, best));
            const auto& found = finding.harmonics.back();

            if (found.present)
            {
                ++finding.present;
                finding.score += std::min (found.prominenceDb, 30.0);
            }
        }

        const auto& hs = finding.harmonics;
        // Present harmonics are not enough by themselves: one of the first three must also stand 3
        // dB over its floor, though it need not be present. Harmonics 4 and 6 present with the
        // first three under 3 dB are not hum.
        finding.hum = (finding.present >= 2
                       || std::any_of (hs.begin(), hs.end(), [] (const HarmonicFinding& x) { return x.present && x.number <= 2 && x.prominenceDb >= StretchFinding::aloneProminenceDb; }))
                   && std::any_of (hs.begin(), hs.end(), [] (const HarmonicFinding& x) { return x.number <= 3 && x.prominenceDb >= leastLowHarmonicProminenceDb; });
        return finding;
    }

    double centre = 0.0;

private:
    const std::vector<FrameNearHarmonics>& frames;
    const FrameBins& frameBins;
    const Layout& layout;
    int first, count;
    std::vector<double> floors;

    // Amplitude gain of a Hann window at binOffset bins from a tone. The formula divides by zero
    // at exactly one bin; harmonicAt passes at most half a bin, the distance to the nearest one.
    static double hannGainAt (double binOffset)
    {
        const auto x = std::abs (binOffset);

        if (x < 1.0e-9)
            return 1.0;

        const auto pix = juce::MathConstants<double>::pi * x;
        return std::abs (std::sin (pix) / pix / (1.0 - x * x));
    }
};

/** Long stretches over the frames: one when they are few, else overlapping by about half, the
    last ending with the frames. */
std::vector<std::pair<int, int>> longStretches (int numFrames)
{
    if (numFrames <= longestStretch)
        return { { 0, numFrames } };

    std::vector<std::pair<int, int>> stretches;

    for (int first = 0;; first += longestStretch / 2)
    {
        // The last stretch is moved back to keep its full length, so it can overlap its neighbour
        // by more than half: 20 frames give frames 0 to 14, then 5 to 19.
        if (first + longestStretch >= numFrames)
        {
            stretches.emplace_back (numFrames - longestStretch, longestStretch);
            return stretches;
        }

        stretches.emplace_back (first, longestStretch);
    }
}
} // namespace

std::vector<StretchFinding> LongSteadyHum::find (const FramePlayer& play, const std::vector<double>& candidates)
{
    std::vector<std::vector<FrameNearHarmonics>> frames (candidates.size());
    std::vector<Layout> layouts (candidates.size());

    // The bins are copied during the play, as what it returns at the end is for the frames' starts
    // and layout.
    const auto frameBins = play ([&] (const FrameBins& made) {
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            // The bin spacing is known only once there is a frame to ask, and the layout must be
            // set before that first frame's bins are copied.
            if (made.getNumFrames() == 1)
                layouts[c] = layoutFor (made, candidates[c]);

            frames[c].push_back (nearHarmonics (made, made.getNumFrames() - 1, layouts[c], candidates[c]));
        }
    });

    // Of the candidates, the one whose long stretches have hum in most, then score highest.
    std::vector<StretchFinding> best;
    // Starting from no findings and a zero score, a candidate without hum never becomes the best,
    // and the result is empty if none has it. On a full tie the earlier candidate stays.
    auto bestScore = 0.0;

    for (size_t c = 0; c < candidates.size(); ++c)
    {
        if (frameBins.getNumFrames() < 3 || layouts[c].width.empty())
            continue;

        std::vector<StretchFinding> found;
        auto score = 0.0;

        for (const auto& [first, count] : longStretches (frameBins.getNumFrames()))
        {
            // Each judgement fits the harmonics at some 200 fundamentals, so a request to stop is
            // checked for before each one.
            Interruption::throwIfRequested();
            LongStretch stretch (frames[c], frameBins, layouts[c], first, count);
            stretch.centre = candidates[c];
            auto finding = stretch.judge();

            if (finding.hum)
            {
                score += finding.score;
                found.push_back (std::move (finding));
            }
        }

        if (found.size() > best.size() || (found.size() == best.size() && score > bestScore))
        {
            best = std::move (found);
            bestScore = score;
        }
    }

    return best;
}
} // namespace zel::host
