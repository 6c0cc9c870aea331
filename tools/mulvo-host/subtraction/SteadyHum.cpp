#include "subtraction/SteadyHum.h"

#include "base/ComplexProduct.h"
#include "base/Median.h"
#include "subtraction/LocalTurn.h"
#include "subtraction/Neighbourhood.h"
#include "subtraction/TrackCorrection.h"
#include "subtraction/WiderNeighbourhoods.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace zel::host
{
namespace SteadyHum
{
namespace
{
using Complex = std::complex<double>;

// A neighbour joins the mean unless it is this many times further from the median than the
// neighbours typically are, and by more than this share of the hum's own amplitude.
constexpr double outlierSpread = 3.0, outlierShare = 0.1;
// A harmonic analysis did not find is taken only where its mean stands this far (in power)
// above the uncertainty the neighbours' scatter leaves in it: two standard deviations.
constexpr double steadyAboveScatter = 4.0;
// How often the weights are refined.
constexpr int reweightingRounds = 3;
// The distances below which a neighbour counts fully, as shares of the typical distance, tried
// for each harmonic: a small one leans on the few quiet moments between words and hits, a large
// one averages noise that is alike everywhere (under steady music the smallest would cost 2.5 dB
// of the estimate's accuracy).
constexpr double strayScales[] = { 0.1, 0.3, 1.0, 3.0 };
// Every this many windows, one tells what each scale costs; a larger scale is taken only when
// its means vary at most this share as much as the smallest one's.
constexpr int scaleSampling = 4;
constexpr double clearlyBetter = 0.5;
// A harmonic is taken only when it is steady in at least this share of the windows.
constexpr double leastSteadyShare = 0.25;
// How often the turn around each window is fitted, each time along the last fit's phase.
constexpr int localTurnPasses = 3;
// How far either side the first pass looks for that turn, in radians per hop of the fundamental
// (within a hundredth of a hertz or so at a quarter-second hop: what the pair-by-pair turns
// leave), and the later ones, which only refine it.
constexpr double firstTurnSearch = 0.03, laterTurnSearch = 0.006;
// Windows by which a neighbourhood at the file's ends may lean inward.
constexpr int edgeLean = 8;

double hannGainAt (double binOffset)
{
    const auto x = std::abs (binOffset);

    if (x < 1.0e-9)
        return 1.0;

    if (std::abs (x - 1.0) < 1.0e-9)
        return 0.5;

    const auto pix = juce::MathConstants<double>::pi * x;
    return std::abs (std::sin (pix) / pix / (1.0 - x * x));
}

/** One harmonic in the windows around one window, each turned back to that window's time. */
struct Neighbours
{
    int numChannels = 0;
    std::vector<Complex> values; // [neighbour][channel]
    std::vector<double> shape;   // a Hann shape over the neighbourhood

    Complex at (size_t i, int ch) const { return values[i * static_cast<size_t> (numChannels) + static_cast<size_t> (ch)]; }
    size_t size() const { return shape.size(); }

    std::vector<double> distancesFrom (const std::vector<Complex>& centre) const
    {
        std::vector<double> distances (size());

        for (size_t i = 0; i < size(); ++i)
        {
            double distance = 0.0;

            for (int ch = 0; ch < numChannels; ++ch)
                distance += std::norm (at (i, ch) - centre[static_cast<size_t> (ch)]);

            distances[i] = std::sqrt (distance);
        }

        return distances;
    }

    std::vector<Complex> weightedMean (const std::vector<double>& weights) const
    {
        std::vector<Complex> mean (static_cast<size_t> (numChannels));
        const auto total = std::accumulate (weights.begin(), weights.end(), 0.0);

        for (size_t i = 0; i < size() && total > 0.0; ++i)
        {
            const auto share = weights[i] / total;

            for (int ch = 0; ch < numChannels; ++ch)
                mean[static_cast<size_t> (ch)] += share * at (i, ch);
        }

        return mean;
    }
};

Neighbours neighboursOf (const HarmonicWindows& windows, int k, int w, double number, const std::vector<double>& phase, double extra)
{
    Neighbours near;
    near.numChannels = windows.numChannels;
    // Near the file's ends the neighbourhood is one-sided and half as well measured; it leans
    // inward by up to two seconds to gather more windows, no further, where the turn fitted
    // around this window still holds.
    const auto inward = std::max (std::min (w, windows.numWindows - 1 - reach), std::min (reach, windows.numWindows - 1));
    const auto centre = std::clamp (inward, w - edgeLean, w + edgeLean);
    const auto first = std::max (0, centre - reach), last = std::min (windows.numWindows - 1, centre + reach);

    near.shape.reserve (static_cast<size_t> (last - first + 1));
    near.values.reserve (static_cast<size_t> ((last - first + 1) * windows.numChannels));

    for (int i = first; i <= last; ++i)
    {
        if (! Neighbourhood::counts (windows, i))
            continue;

        near.shape.push_back (Neighbourhood::shapeAt (i - centre, reach));
        const auto back = std::polar (1.0, -number * (phase[static_cast<size_t> (i)] - phase[static_cast<size_t> (w)] + extra * (i - w)));

        for (int ch = 0; ch < windows.numChannels; ++ch)
            near.values.push_back (multiplied (windows.at (i, ch, k), back));
    }

    return near;
}

/** The median of each part, each channel: what most neighbours agree on. */
std::vector<Complex> medianOf (const Neighbours& near)
{
    std::vector<Complex> middle;

    for (int ch = 0; ch < near.numChannels; ++ch)
    {
        std::vector<double> re (near.size()), im (near.size());

        for (size_t i = 0; i < near.size(); ++i)
            re[i] = near.at (i, ch).real(), im[i] = near.at (i, ch).imag();

        middle.emplace_back (median (re), median (im));
    }

    return middle;
}

/** Weights that trust the neighbours which agree with the steady tone, and what the mean they
    give is worth. */
struct Agreement
{
    std::vector<double> weights;
    double variance = 0.0; // the weighted mean's variance, as an M-estimate's (the sandwich form)
};

/** Those that stand far apart (a note, a knock) are left out, and the rest count less the further
    they stray beyond `scale` times the typical distance, so with a small scale the quiet moments
    between words or notes carry the estimate. Refined a few times from the median (iteratively
    reweighted least squares with a Cauchy weight). */
Agreement agreementOf (const Neighbours& near, double scale)
{
    auto centre = medianOf (near);
    auto distances = near.distancesFrom (centre);
    double centreSize = 0.0;

    for (const auto& c : centre)
        centreSize += std::norm (c);

    const auto limit = std::max (outlierSpread * median (distances), outlierShare * std::sqrt (centreSize));
    Agreement agreement;
    agreement.weights.resize (near.size());
    auto floor = 1.0e-30;

    for (int round = 0; round < reweightingRounds; ++round)
    {
        floor = std::max (juce::square (scale * median (distances)), 1.0e-30);

        for (size_t i = 0; i < near.size(); ++i)
            agreement.weights[i] = distances[i] > limit ? 0.0 : near.shape[i] / (juce::square (distances[i]) + floor);

        distances = near.distancesFrom (near.weightedMean (agreement.weights));
    }

    // The mean solves sum psi = 0 with psi(d) = shape d / (1 + d^2 / floor): its variance is
    // sum psi^2 over the square of sum psi', which counts what the down-weighted moments lose.
    double spread = 0.0, slope = 0.0;

    for (size_t i = 0; i < near.size(); ++i)
    {
        if (distances[i] > limit)
            continue;

        const auto share = 1.0 / (1.0 + juce::square (distances[i]) / floor);
        spread += juce::square (near.shape[i] * share * distances[i]);
        slope += near.shape[i] * share * share;
    }

    agreement.variance = slope > 0.0 ? spread / (slope * slope) : std::numeric_limits<double>::max();
    return agreement;
}

/** The weighted mean of the neighbours; zero unless it stands clear of their scatter, when the
    harmonic has to prove itself. */
SteadyTone steadyMean (const Neighbours& near, double scale, bool mustProveSteady)
{
    const auto agreement = agreementOf (near, scale);
    const auto& weights = agreement.weights;
    SteadyTone tone { near.weightedMean (weights), agreement.variance };

    if (! mustProveSteady)
        return tone;

    const auto weightSum = std::accumulate (weights.begin(), weights.end(), 0.0);
    double meanPower = 0.0, scatter = 0.0, weightSquares = 0.0;

    for (const auto& m : tone.mean)
        meanPower += std::norm (m);

    for (size_t i = 0; i < near.size() && weightSum > 0.0; ++i)
    {
        weightSquares += juce::square (weights[i] / weightSum);

        for (int ch = 0; ch < near.numChannels; ++ch)
            scatter += weights[i] / weightSum * std::norm (near.at (i, ch) - tone.mean[static_cast<size_t> (ch)]);
    }

    if (meanPower < steadyAboveScatter * scatter * weightSquares)
        return { std::vector<Complex> (tone.mean.size()), std::numeric_limits<double>::max() };

    return tone;
}

/** The scale (strayScales) whose means of harmonic k vary least, summed over every few windows:
    the one that suits what sounds beside this harmonic throughout the file. */
double scaleFor (const HarmonicWindows& windows, int k, double number, const std::vector<double>& phase,
                 const std::vector<double>& extra)
{
    constexpr auto numScales = std::size (strayScales);
    double totals[numScales] = {};

    for (int w = 0; w < windows.numWindows; w += scaleSampling)
    {
        const auto near = neighboursOf (windows, k, w, number, phase, extra[static_cast<size_t> (w)]);
        double variances[numScales] = {};
        auto usable = near.size() > 0;

        for (size_t s = 0; s < numScales && usable; ++s)
        {
            variances[s] = agreementOf (near, strayScales[s]).variance;
            usable = variances[s] < std::numeric_limits<double>::max();
        }

        for (size_t s = 0; s < numScales && usable; ++s)
            totals[s] += variances[s];
    }

    // The smallest scale, unless a larger one clearly does better: where the two are close,
    // leaning on the quiet moments keeps a note or a hit out of the mean.
    size_t best = 0;

    for (size_t s = 1; s < numScales; ++s)
        if (totals[s] < clearlyBetter * totals[0] && totals[s] < totals[best])
            best = s;

    return strayScales[best];
}
} // namespace

HumModel of (const HarmonicWindows& windows, const std::vector<int>& numbers, const std::vector<bool>& found,
             const std::vector<double>& clarity)
{
    HumModel model;
    model.amplitudes.hop = model.turns.hop = windows.hop;
    model.amplitudes.resize (windows.numWindows, windows.numChannels, windows.numHarmonics);
    model.turns.resize (windows.numWindows, 1, windows.numHarmonics);

    // The fundamental's phase against the track at each window, and its turn there.
    std::vector<double> trust;

    for (size_t k = 0; k < numbers.size(); ++k)
        trust.push_back (juce::square (static_cast<double> (numbers[k])) * clarity[k]);

    auto turns = TrackCorrection::turns (windows, numbers, trust);
    std::vector<double> phase, turnAt, extra;

    for (int pass = 0; pass < localTurnPasses; ++pass)
    {
        // Each pass takes what the last found around each window into the turns between them.
        for (size_t j = 0; j < turns.size() && ! extra.empty(); ++j)
            turns[j] += 0.5 * (extra[j] + extra[j + 1]);

        phase.assign (1, 0.0);
        turnAt.clear();
        extra.clear();

        for (auto t : turns)
            phase.push_back (phase.back() + t);

        for (int w = 0; w < windows.numWindows; ++w)
        {
            const auto before = w > 0 ? turns[static_cast<size_t> (w - 1)] : (turns.empty() ? 0.0 : turns.front());
            const auto after = w < static_cast<int> (turns.size()) ? turns[static_cast<size_t> (w)] : before;
            turnAt.push_back (0.5 * (before + after));
            extra.push_back (LocalTurn::around (windows, w, reach, numbers, clarity, phase, pass == 0 ? firstTurnSearch : laterTurnSearch));
        }
    }

    // The phase with the last local turns taken in, as a further pass would take them: the way
    // the hum went between windows far apart, which one window's turn cannot tell that far out.
    auto path = phase;

    for (size_t j = 1; j < path.size(); ++j)
        path[j] = path[j - 1] + (phase[j] - phase[j - 1]) + 0.5 * (extra[j - 1] + extra[j]);

    for (int k = 0; k < windows.numHarmonics; ++k)
    {
        const auto number = static_cast<double> (numbers[static_cast<size_t> (k)]);
        const auto scale = scaleFor (windows, k, number, phase, extra);

        std::vector<SteadyTone> tones;

        for (int w = 0; w < windows.numWindows; ++w)
            tones.push_back (steadyMean (neighboursOf (windows, k, w, number, phase, extra[static_cast<size_t> (w)]), scale,
                                         ! found[static_cast<size_t> (k)]));

        for (int w = 0; w < windows.numWindows; ++w)
        {
            const auto turn = number * (turnAt[static_cast<size_t> (w)] + extra[static_cast<size_t> (w)]);
            const auto mean = WiderNeighbourhoods::around (tones, w, number, path);
            // The windows measured a turning tone a little short: a window spans two hops.
            const auto gain = hannGainAt (turn / juce::MathConstants<double>::pi);

            for (int ch = 0; ch < windows.numChannels; ++ch)
                model.amplitudes.at (w, ch, k) = mean[static_cast<size_t> (ch)] / gain;

            model.turns.at (w, 0, k) = turn;
        }
    }

    return model;
}

std::vector<int> taken (const HumModel& model)
{
    std::vector<int> indices;
    const auto& a = model.amplitudes;

    for (int k = 0; k < a.numHarmonics; ++k)
    {
        int steadyWindows = 0;

        for (int w = 0; w < a.numWindows; ++w)
        {
            auto any = false;

            for (int ch = 0; ch < a.numChannels; ++ch)
                any = any || std::norm (a.at (w, ch, k)) > 0.0;

            steadyWindows += any ? 1 : 0;
        }

        // Noise alone passes the steadiness test in a window now and then; hum holds.
        if (steadyWindows >= leastSteadyShare * a.numWindows)
            indices.push_back (k);
    }

    return indices;
}

HumModel only (const HumModel& model, const std::vector<int>& indices)
{
    HumModel kept;
    const auto& a = model.amplitudes;
    const auto count = static_cast<int> (indices.size());
    kept.amplitudes.hop = kept.turns.hop = a.hop;
    kept.amplitudes.resize (a.numWindows, a.numChannels, count);
    kept.turns.resize (a.numWindows, 1, count);

    for (int w = 0; w < a.numWindows; ++w)
        for (int i = 0; i < count; ++i)
        {
            for (int ch = 0; ch < a.numChannels; ++ch)
                kept.amplitudes.at (w, ch, i) = a.at (w, ch, indices[static_cast<size_t> (i)]);

            kept.turns.at (w, 0, i) = model.turns.at (w, 0, indices[static_cast<size_t> (i)]);
        }

    return kept;
}
} // namespace SteadyHum
} // namespace zel::host
