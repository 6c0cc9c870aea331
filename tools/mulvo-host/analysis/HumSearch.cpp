#include "analysis/HumSearch.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <tuple>

namespace
{
constexpr double lowestMains = 45.0, highestMains = 65.0;
constexpr int highestHarmonic = 20;
constexpr int framesPerStretch = 7;
constexpr int fewestFrames = 3;
constexpr int floorHalfWidth = 14;                 // bins either side: about 5 Hz
constexpr double presentSteadiness = 0.65, presentProminenceDb = 6.0, aloneProminenceDb = 15.0;
constexpr double leastEvenness = 0.25;   // the weakest frame's energy over the mean
constexpr int candidatesPerStretch = 12;
constexpr double combStep = 0.05, candidateSpacing = 0.3;
constexpr double refineSpan = 0.2, refineStep = 0.005;
constexpr double driftLimit = 0.08, driftStep = 0.02;   // Hz per second, of the fundamental
constexpr double shortestDriftingStretch = 4.0;         // seconds of frame starts
constexpr double humStretchShare = 0.6;
constexpr double mostAFundamentalMoves = 1.5;           // Hz from the median, over a whole file

using Complex = std::complex<double>;

Complex times (Complex a, Complex b) noexcept
{
    // Written out: std::complex's operator* checks for NaN in a slow library call.
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

struct Stretch
{
    int first = 0, count = 0;
    std::vector<double> power, floor;   // per bin: mean over frames, summed over channels
};

struct Candidate
{
    double fundamental = 0.0, drift = 0.0;
    std::vector<HarmonicFinding> harmonics;
    int present = 0;
    double score = 0.0;
    bool hum = false;
    double centreSeconds = 0.0;
};

double hannGainAt (double binOffset)
{
    const auto x = std::abs (binOffset);

    if (x < 1.0e-9)
        return 1.0;

    const auto pix = juce::MathConstants<double>::pi * x;
    return std::abs (std::sin (pix) / pix / (1.0 - x * x));
}

Stretch measureStretch (const FrameBins& frameBins, int first, int count)
{
    Stretch stretch { first, count, std::vector<double> (static_cast<size_t> (frameBins.numBins)), {} };

    for (const auto& channel : frameBins.bins)
        for (int t = first; t < first + count; ++t)
            for (int b = 0; b < frameBins.numBins; ++b)
                stretch.power[static_cast<size_t> (b)] += std::norm (Complex (channel[static_cast<size_t> (t)][static_cast<size_t> (b)])) / count;

    stretch.floor.resize (stretch.power.size());
    std::vector<double> window;

    for (int b = 0; b < frameBins.numBins; ++b)
    {
        const auto from = std::max (0, b - floorHalfWidth), to = std::min (frameBins.numBins, b + floorHalfWidth + 1);
        window.assign (stretch.power.begin() + from, stretch.power.begin() + to);
        std::nth_element (window.begin(), window.begin() + static_cast<std::ptrdiff_t> (window.size() / 2), window.end());
        stretch.floor[static_cast<size_t> (b)] = std::max (window[window.size() / 2], 1.0e-30);
    }

    return stretch;
}

double incoherentProminence (const FrameBins& frameBins, const Stretch& stretch, double hz)
{
    const auto i = static_cast<int> (frameBins.binOf (hz));

    if (i + 1 >= frameBins.numBins)
        return 0.0;

    const auto peak = std::max (stretch.power[static_cast<size_t> (i)], stretch.power[static_cast<size_t> (i + 1)]);
    return 10.0 * std::log10 (peak / stretch.floor[static_cast<size_t> (i)]);
}

/** Fundamentals whose harmonics stand out in the stretch's mean spectrum, strongest first. */
std::vector<double> combCandidates (const FrameBins& frameBins, const Stretch& stretch)
{
    std::vector<std::pair<double, double>> scores;   // (f0, score)

    for (auto f0 = lowestMains; f0 <= highestMains + 1.0e-9; f0 += combStep)
    {
        double score = 0.0;

        for (int k = 1; k <= highestHarmonic && k * f0 < LowBand::topHz; ++k)
            score += juce::jlimit (0.0, 20.0, incoherentProminence (frameBins, stretch, k * f0) - 3.0);

        scores.emplace_back (f0, score);
    }

    std::vector<std::pair<double, double>> peaks;

    for (size_t i = 0; i < scores.size(); ++i)
    {
        const auto left = i > 0 ? scores[i - 1].second : -1.0;
        const auto right = i + 1 < scores.size() ? scores[i + 1].second : -1.0;

        if (scores[i].second > 0.0 && scores[i].second >= left && scores[i].second >= right)
            peaks.push_back (scores[i]);
    }

    std::sort (peaks.begin(), peaks.end(), [] (auto& a, auto& b) { return a.second > b.second; });
    std::vector<double> chosen;

    for (const auto& [f0, score] : peaks)
    {
        if (static_cast<int> (chosen.size()) >= candidatesPerStretch)
            break;

        if (std::none_of (chosen.begin(), chosen.end(), [f = f0] (double c) { return std::abs (c - f) < candidateSpacing; }))
            chosen.push_back (f0);
    }

    return chosen;
}

/** The steady sums of one stretch at a fundamental and drift: for each harmonic, the
    channels' phase-aligned sums and the energy they were made of. */
struct SteadySums
{
    std::vector<double> coherent, energy;   // per harmonic number (index 0 unused)
    std::vector<double> weakestFrame;       // the least energy one frame had there
};

SteadySums steadySums (const FrameBins& frameBins, const Stretch& stretch, double f0, double drift,
                       const std::vector<double>& offsets, const std::vector<bool>& wanted)
{
    const auto topHarmonic = static_cast<int> (wanted.size()) - 1;
    SteadySums sums { std::vector<double> (wanted.size()), std::vector<double> (wanted.size()),
                      std::vector<double> (wanted.size(), std::numeric_limits<double>::max()) };
    std::vector<Complex> phased (wanted.size() * frameBins.bins.size());

    // A frame's value at a bin carries, beside the tone's phase at the frame's start, the
    // window's own phase for the tone's distance from the bin centre. A steady tone keeps that
    // distance; a drifting one does not, so it is turned back too (from a table: it runs for
    // every frame, harmonic and trial).
    static const auto kernelPhase = []
    {
        std::array<Complex, 1025> table;

        for (size_t i = 0; i < table.size(); ++i)
            table[i] = std::polar (1.0, juce::MathConstants<double>::pi * (static_cast<double> (i) / 1024.0 - 0.5));

        return table;
    }();

    const auto halfFrame = 0.5 * frameBins.frameLength / frameBins.rate;

    for (int t = 0; t < stretch.count; ++t)
    {
        const auto tau = offsets[static_cast<size_t> (t)];
        const auto phase = juce::MathConstants<double>::twoPi * (f0 * tau + 0.5 * drift * tau * tau);
        const auto step = std::polar (1.0, -phase);
        // Over a frame a drifting tone sits where it is at the frame's centre.
        const auto frequency = f0 + drift * (tau + halfFrame);
        Complex rotor (1.0, 0.0);

        for (int k = 1; k <= topHarmonic; ++k)
        {
            rotor = times (rotor, step);

            if (! wanted[static_cast<size_t> (k)])
                continue;

            const auto exactBin = frameBins.binOf (k * frequency);
            const auto bin = juce::roundToInt (exactBin);

            if (bin < 0 || bin >= frameBins.numBins)
                continue;

            const auto distance = juce::jlimit (0, 1024, juce::roundToInt ((bin - exactBin + 0.5) * 1024.0));
            const auto turn = times (rotor, kernelPhase[static_cast<size_t> (distance)]);
            double frameEnergy = 0.0;

            for (size_t ch = 0; ch < frameBins.bins.size(); ++ch)
            {
                const Complex x (frameBins.bins[ch][static_cast<size_t> (stretch.first + t)][static_cast<size_t> (bin)]);
                phased[static_cast<size_t> (k) * frameBins.bins.size() + ch] += times (x, turn);
                frameEnergy += std::norm (x);
            }

            sums.energy[static_cast<size_t> (k)] += frameEnergy;
            sums.weakestFrame[static_cast<size_t> (k)] = std::min (sums.weakestFrame[static_cast<size_t> (k)], frameEnergy);
        }
    }

    for (int k = 1; k <= topHarmonic; ++k)
        for (size_t ch = 0; ch < frameBins.bins.size(); ++ch)
            sums.coherent[static_cast<size_t> (k)] += std::norm (phased[static_cast<size_t> (k) * frameBins.bins.size() + ch]);

    return sums;
}

Candidate refine (const FrameBins& frameBins, const Stretch& stretch, double start)
{
    const auto middle = stretch.first + stretch.count / 2;
    std::vector<double> offsets;

    for (int t = 0; t < stretch.count; ++t)
        offsets.push_back (frameBins.starts[static_cast<size_t> (stretch.first + t)] - frameBins.starts[static_cast<size_t> (middle)]);

    const auto topHarmonic = std::min (highestHarmonic, static_cast<int> (LowBand::topHz / (start + refineSpan)));
    std::vector<bool> wanted (static_cast<size_t> (topHarmonic + 1), false);

    for (int k = 1; k <= topHarmonic; ++k)
        wanted[static_cast<size_t> (k)] = incoherentProminence (frameBins, stretch, k * start) > 3.0;

    if (std::find (wanted.begin(), wanted.end(), true) == wanted.end())
        wanted[1] = true;

    const auto span = offsets.back() - offsets.front();
    const auto drifts = span >= shortestDriftingStretch;
    const auto frames = static_cast<double> (stretch.count);

    Candidate best;
    auto bestTotal = -1.0;

    const auto tryGrid = [&] (double fromF0, double toF0, double f0Step, double fromDrift, double toDrift, double driftStepToUse)
    {
        for (auto drift = fromDrift; drift <= toDrift + 1.0e-9; drift += driftStepToUse)
        {
            for (auto f0 = fromF0; f0 <= toF0 + 1.0e-9; f0 += f0Step)
            {
                const auto sums = steadySums (frameBins, stretch, f0, drift, offsets, wanted);
                double total = 0.0;

                for (int k = 1; k <= topHarmonic; ++k)
                    if (wanted[static_cast<size_t> (k)] && sums.energy[static_cast<size_t> (k)] > 0.0)
                        total += sums.coherent[static_cast<size_t> (k)] / (frames * sums.energy[static_cast<size_t> (k)]);

                if (total > bestTotal)
                {
                    bestTotal = total;
                    best.fundamental = f0;
                    best.drift = drift;
                }
            }
        }
    };

    // Coarse, then fine around the best: a drift off by 0.01 Hz/s already turns the 8th
    // harmonic half a turn over a stretch.
    const auto coarseDrift = drifts ? driftLimit : 0.0;
    tryGrid (start - refineSpan, start + refineSpan, refineStep, -coarseDrift, coarseDrift, driftStep);

    if (drifts)
    {
        const auto f0 = best.fundamental, drift = best.drift;
        tryGrid (f0 - 2.0 * refineStep, f0 + 2.0 * refineStep, 0.25 * refineStep,
                 drift - driftStep, drift + driftStep, 0.125 * driftStep);
    }

    // The search's fundamental is that at the middle frame's start; what is reported is the
    // fundamental at the stretch's centre, where the middle frame's centre is.
    const auto halfFrame = 0.5 * frameBins.frameLength / frameBins.rate;

    // Every harmonic below the band, measured at the fundamental found.
    const auto below = std::min (highestHarmonic, static_cast<int> (LowBand::topHz / best.fundamental));
    const std::vector<bool> all (static_cast<size_t> (below + 1), true);
    const auto sums = steadySums (frameBins, stretch, best.fundamental, best.drift, offsets, all);
    const auto channels = static_cast<double> (frameBins.bins.size());
    const auto toSineDb = 10.0 * std::log10 (16.0 / (static_cast<double> (frameBins.frameLength) * frameBins.frameLength));

    for (int k = 1; k <= below; ++k)
    {
        HarmonicFinding h;
        h.number = k;
        h.frequency = k * (best.fundamental + best.drift * halfFrame);

        const auto exactBin = frameBins.binOf (h.frequency);
        const auto bin = juce::jlimit (0, frameBins.numBins - 1, juce::roundToInt (exactBin));
        const auto coherent = sums.coherent[static_cast<size_t> (k)];
        const auto energy = sums.energy[static_cast<size_t> (k)];

        h.steadiness = energy > 0.0 ? coherent / (frames * energy) : 0.0;
        h.levelDb = 10.0 * std::log10 (std::max (coherent / (frames * frames * channels), 1.0e-30)) + toSineDb
                  - 20.0 * std::log10 (hannGainAt (exactBin - bin));
        h.floorDb = 10.0 * std::log10 (stretch.floor[static_cast<size_t> (bin)] / channels) + toSineDb;
        h.prominenceDb = h.levelDb - h.floorDb;
        // Hum never stops: a harmonic missing from one frame, as a note is between its
        // repeats, is not hum however well its other frames line up.
        const auto evenness = energy > 0.0 ? sums.weakestFrame[static_cast<size_t> (k)] * frames / energy : 0.0;
        h.present = h.steadiness >= presentSteadiness && h.prominenceDb >= presentProminenceDb && evenness >= leastEvenness;

        if (h.present)
        {
            ++best.present;
            best.score += std::min (h.prominenceDb, 30.0);
        }

        best.harmonics.push_back (h);
    }

    // A lone harmonic counts only as a fundamental or second harmonic: a lone higher one is
    // as likely a harmonic of some other fundamental.
    best.hum = best.present >= 2
            || std::any_of (best.harmonics.begin(), best.harmonics.end(),
                            [] (const HarmonicFinding& h) { return h.present && h.number <= 2 && h.prominenceDb >= aloneProminenceDb; });
    best.centreSeconds = frameBins.starts[static_cast<size_t> (middle)] + halfFrame;
    best.fundamental += best.drift * halfFrame;
    return best;
}

Candidate searchStretch (const FrameBins& frameBins, int first, int count)
{
    const auto stretch = measureStretch (frameBins, first, count);
    Candidate best;

    for (auto start : combCandidates (frameBins, stretch))
    {
        auto candidate = refine (frameBins, stretch, start);

        if (best.harmonics.empty() || std::make_tuple (candidate.hum, candidate.score) > std::make_tuple (best.hum, best.score))
            best = std::move (candidate);
    }

    return best;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::nth_element (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2), values.end());
    return values[values.size() / 2];
}
} // namespace

HumAnalysis findHum (const FrameBins& frameBins, double seconds)
{
    HumAnalysis analysis;
    analysis.seconds = seconds;
    const auto frames = frameBins.getNumFrames();

    if (frames < fewestFrames)
    {
        analysis.reason = "too short to tell: hum is judged on at least "
                        + juce::String ((fewestFrames + 1) * frameBins.hop / frameBins.rate, 1) + " s";
        return analysis;
    }

    // Stretches of framesPerStretch frames side by side; a remainder long enough for a
    // judgement of its own gets a last stretch ending with the file.
    std::vector<Candidate> stretches;

    for (int first = 0; first < frames; first += framesPerStretch)
    {
        auto count = std::min (framesPerStretch, frames - first);

        if (count < fewestFrames)
        {
            if (! stretches.empty())
                break;

            count = frames - first;
        }

        stretches.push_back (searchStretch (frameBins, first, count));
    }

    std::vector<const Candidate*> humStretches;

    for (const auto& s : stretches)
        if (s.hum)
            humStretches.push_back (&s);

    // One fundamental, allowing for drift: the stretches with hum must agree on it.
    std::vector<double> fundamentals;

    for (const auto* s : humStretches)
        fundamentals.push_back (s->fundamental);

    const auto centre = median (fundamentals);
    humStretches.erase (std::remove_if (humStretches.begin(), humStretches.end(),
                                        [centre] (const Candidate* s) { return std::abs (s->fundamental - centre) > mostAFundamentalMoves; }),
                        humStretches.end());

    const auto share = static_cast<double> (humStretches.size()) / static_cast<double> (stretches.size());
    analysis.hum = ! humStretches.empty() && share >= humStretchShare;

    if (! analysis.hum)
    {
        analysis.reason = humStretches.empty()
                              ? juce::String ("no steady tone between 45 and 65 Hz with harmonics")
                              : "a steady tone near " + juce::String (centre, 1) + " Hz in only "
                                    + juce::String (juce::roundToInt (share * 100.0)) + " % of the recording";

        // The strongest stretch still shows what was closest to hum.
        const auto& strongest = *std::max_element (stretches.begin(), stretches.end(),
                                                   [] (const Candidate& a, const Candidate& b) { return a.score < b.score; });
        analysis.fundamental = strongest.fundamental;
        analysis.lowest = analysis.highest = strongest.fundamental;
        analysis.harmonics = strongest.harmonics;

        for (auto& h : analysis.harmonics)
            h.present = false;

        return analysis;
    }

    fundamentals.clear();

    for (const auto* s : humStretches)
    {
        fundamentals.push_back (s->fundamental);
        analysis.track.push_back ({ s->centreSeconds, s->fundamental, s->drift });
    }

    analysis.fundamental = median (fundamentals);
    analysis.lowest = *std::min_element (fundamentals.begin(), fundamentals.end());
    analysis.highest = *std::max_element (fundamentals.begin(), fundamentals.end());

    const auto count = std::min_element (humStretches.begin(), humStretches.end(),
                                         [] (auto* a, auto* b) { return a->harmonics.size() < b->harmonics.size(); });
    const auto numHarmonics = (*count)->harmonics.size();

    for (size_t k = 0; k < numHarmonics; ++k)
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
        h.frequency = h.number * analysis.fundamental;
        h.levelDb = median (levels);
        h.floorDb = median (floors);
        h.prominenceDb = h.levelDb - h.floorDb;
        h.steadiness = median (steadiness);
        h.present = 2 * present >= static_cast<int> (humStretches.size());
        analysis.harmonics.push_back (h);
    }

    analysis.reason = "a steady tone at " + juce::String (analysis.fundamental, 2) + " Hz with "
                    + juce::String (static_cast<int> (analysis.presentHarmonics().size())) + " harmonics, in "
                    + juce::String (juce::roundToInt (share * 100.0)) + " % of the recording";
    return analysis;
}
