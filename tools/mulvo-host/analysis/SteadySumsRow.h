#pragma once

#include "analysis/StretchSpectrum.h"

#include <complex>

namespace zel::host
{
/** SteadySums for a row of evenly spaced trial fundamentals at one drift, made at once.

    The search tries hundreds of fundamentals a few thousandths of a hertz apart. Along such a
    row a frame's value at a harmonic stays in the same bin for many trials, so its energy and
    weight are worked out again only where a bin changes, and the turn that aligns its phase
    moves from one trial to the next by a fixed rotation instead of being made afresh. The sums
    are those SteadySums::of makes, up to rounding (the window's phase is taken exactly here,
    from its table there).

    One object is kept across rows: after the first its buffers only get reused. */
class SteadySumsRow
{
public:
    /** fundamentals: evenly spaced, in Hz; the rest as SteadySums::of takes them. */
    void measure (const FrameBins&, const StretchSpectrum&, const std::vector<double>& fundamentals, double drift,
                  const std::vector<double>& offsets, const std::vector<bool>& wanted);

    /** As SteadySums::steadiness, at the trial'th fundamental. */
    double steadiness (size_t trial, int k) const
    {
        const auto i = indexOf (trial, k);
        return weightedEnergy[i] > 0.0 ? coherent[i] / (weights[i] * weightedEnergy[i]) : 0.0;
    }

    /** As SteadySums::steadyEnergy, at the trial'th fundamental. */
    double steadyEnergy (size_t trial, int k) const
    {
        const auto i = indexOf (trial, k);
        return weights[i] > 0.0 ? coherent[i] / (weights[i] * weights[i]) : 0.0;
    }

private:
    using Complex = std::complex<double>;

    size_t harmonics = 0;
    std::vector<double> coherent, weights, weightedEnergy; // [trial * harmonics + k]

    // Per frame (and channel) of the stretch, for the harmonic being measured.
    std::vector<int> bins;
    std::vector<double> energies, sorted;
    std::vector<Complex> turns, rotations; // the phase turn at the current trial, and its step to the next
    std::vector<Complex> values;           // [frame * channels + channel]: the bin's value, the sign of its centre taken
    std::vector<Complex> weighted;         // the same, weighed
    double weightSum = 0.0, weightedEnergySum = 0.0;

    size_t indexOf (size_t trial, int k) const noexcept { return trial * harmonics + static_cast<size_t> (k); }

    void measureHarmonic (const FrameBins&, const StretchSpectrum&, const std::vector<double>& fundamentals, double drift,
                          const std::vector<double>& offsets, int k);
    /** Reads frame t's value and energy at its bin, after the bin moved. */
    void readBin (const FrameBins&, const StretchSpectrum&, size_t t);
    /** The frames' weights, once any frame's bin moved. */
    void weigh (size_t numChannels);
};
} // namespace zel::host
