#include "analysis/SteadySums.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <limits>

namespace
{
using Complex = std::complex<double>;

Complex multiplied (Complex a, Complex b) noexcept
{
    // Written out: std::complex's operator* checks for NaN in a slow library call.
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

// A frame's value at a bin carries, beside the tone's phase at the frame's start, the window's
// own phase for the tone's distance from the bin centre. A steady tone keeps that distance; a
// drifting one does not, so it is turned back too (from a table: it runs for every frame,
// harmonic and trial).
const std::array<Complex, 1025>& windowPhaseTable()
{
    static const auto table = []
    {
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
/** Each frame's values at the harmonics, before weighing: the turned-back value per channel and
    the frame's energy. */
struct FrameValues
{
    std::vector<Complex> turned;     // [harmonic * channels + channel]
    std::vector<double> energy;      // [harmonic]
};

FrameValues frameValues (const FrameBins& frameBins, int frame, double f0, double drift, double tau,
                         const std::vector<bool>& wanted)
{
    const auto numChannels = frameBins.bins.size();
    FrameValues values { std::vector<Complex> (wanted.size() * numChannels), std::vector<double> (wanted.size(), -1.0) };
    const auto& windowPhase = windowPhaseTable();
    const auto step = std::polar (1.0, -juce::MathConstants<double>::twoPi * (f0 * tau + 0.5 * drift * tau * tau));
    // Over a frame a drifting tone sits where it is at the frame's centre.
    const auto frequency = f0 + drift * (tau + 0.5 * frameBins.frameLength / frameBins.rate);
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
        values.energy[k] = 0.0;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const Complex x (frameBins.bins[ch][static_cast<size_t> (frame)][static_cast<size_t> (bin)]);
            values.turned[k * numChannels + ch] = multiplied (x, turn);
            values.energy[k] += std::norm (x);
        }
    }

    return values;
}
} // namespace

SteadySums SteadySums::of (const FrameBins& frameBins, const StretchSpectrum& stretch, double f0, double drift,
                           const std::vector<double>& offsets, const std::vector<bool>& wanted)
{
    const auto numChannels = frameBins.bins.size();
    const auto size = wanted.size();
    SteadySums sums { std::vector<double> (size), std::vector<double> (size), std::vector<double> (size),
                      std::vector<double> (size, std::numeric_limits<double>::max()) };
    std::vector<FrameValues> frames;

    for (int t = 0; t < stretch.count; ++t)
        frames.push_back (frameValues (frameBins, stretch.first + t, f0, drift, offsets[static_cast<size_t> (t)], wanted));

    std::vector<Complex> phased (numChannels);

    for (size_t k = 1; k < size; ++k)
    {
        // Frames louder than the median count less, in proportion; the quieter half counts
        // alike, so a frame that noise happens to cancel in cannot stand for the stretch.
        std::vector<double> energies;

        for (const auto& f : frames)
            energies.push_back (std::max (f.energy[k], 0.0));

        std::nth_element (energies.begin(), energies.begin() + static_cast<std::ptrdiff_t> (energies.size() / 2), energies.end());
        const auto least = energies[energies.size() / 2] + 1.0e-30;
        std::fill (phased.begin(), phased.end(), Complex());

        for (const auto& f : frames)
        {
            if (f.energy[k] < 0.0)
                continue;

            const auto weight = 1.0 / std::max (f.energy[k], least);

            for (size_t ch = 0; ch < numChannels; ++ch)
                phased[ch] += f.turned[k * numChannels + ch] * weight;

            sums.weights[k] += weight;
            sums.weightedEnergy[k] += weight * f.energy[k];
            sums.weakestFrame[k] = std::min (sums.weakestFrame[k], f.energy[k]);
        }

        for (const auto& p : phased)
            sums.coherent[k] += std::norm (p);
    }

    return sums;
}
