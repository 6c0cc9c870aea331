#include "analysis/SteadySumsRow.h"

#include "base/ComplexProduct.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <limits>

namespace zel::host
{
void SteadySumsRow::measure (const FrameBins& frameBins, const StretchSpectrum& stretch, const std::vector<double>& fundamentals,
                             double drift, const std::vector<double>& offsets, const std::vector<bool>& wanted)
{
    harmonics = wanted.size();
    const auto size = fundamentals.size() * harmonics;
    coherent.assign (size, 0.0);
    weights.assign (size, 0.0);
    weightedEnergy.assign (size, 0.0);

    for (size_t k = 1; k < harmonics; ++k)
        if (wanted[k])
            measureHarmonic (frameBins, stretch, fundamentals, drift, offsets, static_cast<int> (k));
}

void SteadySumsRow::measureHarmonic (const FrameBins& frameBins, const StretchSpectrum& stretch, const std::vector<double>& fundamentals,
                                     double drift, const std::vector<double>& offsets, int k)
{
    const auto frames = static_cast<size_t> (stretch.count);
    const auto numChannels = static_cast<size_t> (frameBins.getNumChannels());
    const auto pi = juce::MathConstants<double>::pi;
    const auto halfFrame = 0.5 * frameBins.frameLength / frameBins.rate;
    const auto harmonic = static_cast<double> (k);
    const auto spacing = fundamentals.size() > 1 ? (fundamentals.back() - fundamentals.front()) / static_cast<double> (fundamentals.size() - 1) : 0.0;

    bins.assign (frames, std::numeric_limits<int>::min());
    turns.resize (frames);
    rotations.resize (frames);
    energies.resize (frames);
    values.resize (frames * numChannels);
    weighted.resize (frames * numChannels);

    // A frame's value is turned back by the phase a steady tone reached by the frame's start,
    // and by the window's own phase for the tone's distance from the bin's centre, pi times
    // (bin - exact bin). The bin's part is a sign, taken with the value; the rest moves
    // evenly with the fundamental.
    for (size_t t = 0; t < frames; ++t)
    {
        const auto tau = offsets[t];
        const auto exactBin = frameBins.binOf (harmonic * (fundamentals.front() + drift * (tau + halfFrame)));
        turns[t] = std::polar (1.0, -2.0 * pi * harmonic * (fundamentals.front() * tau + 0.5 * drift * tau * tau) - pi * exactBin);
        rotations[t] = std::polar (1.0, -2.0 * pi * harmonic * spacing * tau - pi * frameBins.binOf (harmonic * spacing));
    }

    for (size_t trial = 0; trial < fundamentals.size(); ++trial)
    {
        auto moved = false;

        for (size_t t = 0; t < frames; ++t)
        {
            // Over a frame a drifting tone sits where it is at the frame's centre.
            const auto frequency = fundamentals[trial] + drift * (offsets[t] + halfFrame);
            const auto bin = juce::roundToInt (frameBins.binOf (harmonic * frequency));

            if (bin != bins[t])
            {
                bins[t] = bin;
                readBin (frameBins, stretch, t);
                moved = true;
            }
        }

        if (moved)
            weigh (numChannels);

        const auto i = indexOf (trial, k);

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            Complex phased;

            for (size_t t = 0; t < frames; ++t)
                phased += multiplied (weighted[t * numChannels + ch], turns[t]);

            coherent[i] += std::norm (phased);
        }

        for (size_t t = 0; t < frames; ++t)
            turns[t] = multiplied (turns[t], rotations[t]);

        weights[i] = weightSum;
        weightedEnergy[i] = weightedEnergySum;
    }
}

void SteadySumsRow::readBin (const FrameBins& frameBins, const StretchSpectrum& stretch, size_t t)
{
    const auto numChannels = static_cast<size_t> (frameBins.getNumChannels());
    const auto bin = bins[t];
    auto& energy = energies[t];
    energy = -1.0; // beyond the bins: the frame does not count

    if (bin < 0 || bin >= frameBins.numBins)
        return;

    energy = 0.0;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const Complex x (frameBins.frame (static_cast<int> (ch), stretch.first + static_cast<int> (t))[bin]);
        // The window's phase at the bin's centre, pi times the bin, is a sign.
        values[t * numChannels + ch] = (bin & 1) != 0 ? -x : x;
        energy += std::norm (x);
    }
}

void SteadySumsRow::weigh (size_t numChannels)
{
    const auto frames = energies.size();
    sorted.clear();

    // An insertion sort for the median: a stretch has a handful of frames.
    for (const auto energy : energies)
    {
        const auto e = std::max (energy, 0.0);
        sorted.push_back (e);

        for (auto i = sorted.size() - 1; i > 0 && sorted[i - 1] > e; --i)
            std::swap (sorted[i - 1], sorted[i]);
    }

    // Frames louder than the median count less, in proportion; the quieter half counts
    // alike, so a frame that noise happens to cancel in cannot stand for the stretch.
    const auto least = sorted[frames / 2] + 1.0e-30;
    weightSum = 0.0;
    weightedEnergySum = 0.0;

    for (size_t t = 0; t < frames; ++t)
    {
        const auto energy = energies[t];
        const auto weight = energy < 0.0 ? 0.0 : 1.0 / std::max (energy, least);

        for (size_t ch = 0; ch < numChannels; ++ch)
            weighted[t * numChannels + ch] = weight > 0.0 ? values[t * numChannels + ch] * weight : Complex();

        weightSum += weight;
        weightedEnergySum += weight * std::max (energy, 0.0);
    }
}
} // namespace zel::host
