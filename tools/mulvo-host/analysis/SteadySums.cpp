#include "analysis/SteadySums.h"

#include "base/ComplexProduct.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <limits>

namespace zel::host
{
namespace
{
using Complex = std::complex<double>;

// A frame's value at a bin carries, beside the tone's phase at the frame's start, the window's
// own phase for the tone's distance from the bin centre. A steady tone keeps that distance; a
// drifting one does not, so it is turned back too (from a table: it runs for every frame,
// harmonic and trial).
const std::array<Complex, 1025>& windowPhaseTable()
{
    static const auto table = [] {
        std::array<Complex, 1025> t;

        for (size_t i = 0; i < t.size(); ++i)
            t[i] = std::polar (1.0, juce::MathConstants<double>::pi * (static_cast<double> (i) / 1024.0 - 0.5));

        return t;
    }();

    return table;
}
} // namespace

namespace
{
/** The stretch's frames' values at the harmonics, before weighing: each turned back by the
    phase a steady tone would have reached, per channel, and each frame's energy there (-1
    where the harmonic is not wanted or lies beyond the bins). Kept between calls: every fit a
    stretch's search finds is measured so. */
struct FrameValues
{
    std::vector<Complex> turned; // [(frame * harmonics + harmonic) * channels + channel]
    std::vector<double> energy;  // [frame * harmonics + harmonic]
    std::vector<double> sorted;  // scratch for the median

    void reset (size_t frames, size_t harmonics, size_t channels)
    {
        turned.resize (frames * harmonics * channels); // read only where energy is set
        energy.assign (frames * harmonics, -1.0);
    }
};

void turnFrame (FrameValues& values, const FrameBins& frameBins, int t, int frame, double f0, double drift, double tau,
                const std::vector<bool>& wanted)
{
    const auto numChannels = static_cast<size_t> (frameBins.getNumChannels());
    const auto& windowPhase = windowPhaseTable();
    const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * (f0 * tau + 0.5 * drift * tau * tau));
    // Over a frame a drifting tone sits where it is at the frame's centre.
    const auto frequency = f0 + drift * (tau + 0.5 * frameBins.frameLength / frameBins.rate);
    const auto base = static_cast<size_t> (t) * wanted.size();
    Complex rotor (1.0, 0.0);

    for (size_t k = 1; k < wanted.size(); ++k)
    {
        rotor = multiplied (rotor, step);
        const auto exactBin = frameBins.binOf (static_cast<double> (k) * frequency);
        const auto bin = juce::roundToInt (exactBin);

        if (! wanted[k] || bin < 0 || bin >= frameBins.numBins)
            continue;

        const auto distance = juce::jlimit (0, 1024, juce::roundToInt ((bin - exactBin + 0.5) * 1024.0));
        const auto turn = multiplied (rotor, windowPhase[static_cast<size_t> (distance)]);
        auto& energy = values.energy[base + k];
        energy = 0.0;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const Complex x (frameBins.frame (static_cast<int> (ch), frame)[bin]);
            values.turned[(base + k) * numChannels + ch] = multiplied (x, turn);
            energy += std::norm (x);
        }
    }
}

double medianEnergy (FrameValues& values, size_t k, size_t frames, size_t harmonics)
{
    // An insertion sort: a stretch has a handful of frames, and this runs for every trial.
    auto& sorted = values.sorted;
    sorted.clear();

    for (size_t t = 0; t < frames; ++t)
    {
        const auto e = std::max (values.energy[t * harmonics + k], 0.0);
        sorted.push_back (e);

        for (auto i = sorted.size() - 1; i > 0 && sorted[i - 1] > e; --i)
            std::swap (sorted[i - 1], sorted[i]);
    }

    return sorted[frames / 2];
}
} // namespace

SteadySums SteadySums::of (const FrameBins& frameBins, const StretchSpectrum& stretch, double f0, double drift,
                           const std::vector<double>& offsets, const std::vector<bool>& wanted)
{
    const auto numChannels = static_cast<size_t> (frameBins.getNumChannels());
    const auto size = wanted.size();
    const auto frames = static_cast<size_t> (stretch.count);
    SteadySums sums { std::vector<double> (size), std::vector<double> (size), std::vector<double> (size),
                      std::vector<double> (size, std::numeric_limits<double>::max()) };

    thread_local FrameValues values;
    thread_local std::vector<Complex> phased;
    values.reset (frames, size, numChannels);

    for (int t = 0; t < stretch.count; ++t)
        turnFrame (values, frameBins, t, stretch.first + t, f0, drift, offsets[static_cast<size_t> (t)], wanted);

    for (size_t k = 1; k < size; ++k)
    {
        // Frames louder than the median count less, in proportion; the quieter half counts
        // alike, so a frame that noise happens to cancel in cannot stand for the stretch.
        const auto least = medianEnergy (values, k, frames, size) + 1.0e-30;
        phased.assign (numChannels, Complex());

        for (size_t t = 0; t < frames; ++t)
        {
            const auto energy = values.energy[t * size + k];

            if (energy < 0.0)
                continue;

            const auto weight = 1.0 / std::max (energy, least);

            for (size_t ch = 0; ch < numChannels; ++ch)
                phased[ch] += values.turned[(t * size + k) * numChannels + ch] * weight;

            sums.weights[k] += weight;
            sums.weightedEnergy[k] += weight * energy;
            sums.weakestFrame[k] = std::min (sums.weakestFrame[k], energy);
        }

        for (const auto& p : phased)
            sums.coherent[k] += std::norm (p);
    }

    return sums;
}
} // namespace zel::host
