#pragma once

#include "analysis/StretchSpectrum.h"

namespace zel::host
{
/** The phase-aligned sums of one stretch at a trial fundamental and drift.

    Each frame's value at each harmonic is turned back by the phase a steady tone of that
    fundamental would have reached by the frame's start, and the frames are added: a steady
    tone adds up, a note (which starts with a new phase and fades) cancels.

    Each frame counts in inverse proportion to its energy there, as an estimate weighs each
    measurement by how little else it carries: a bass note that plays on a hum harmonic for
    part of the stretch adds a loud value of its own phase to a few frames, and left at full
    weight it would bury the hum that the quieter frames show plainly. Where every frame holds
    the same, the weights are equal and the sums are the plain ones. */
struct SteadySums
{
    std::vector<double> coherent;       // per harmonic number (index 0 unused): |weighted sum|², channels summed
    std::vector<double> weights;        // the frames' weights, added
    std::vector<double> weightedEnergy; // each frame's energy times its weight, added
    std::vector<double> weakestFrame;   // the least energy one frame had there

    /** offsets: each frame's start relative to the time f0 holds at; wanted: which harmonic
        numbers to sum (its size is one more than the highest). */
    static SteadySums of (const FrameBins&, const StretchSpectrum&, double f0, double drift,
                          const std::vector<double>& offsets, const std::vector<bool>& wanted);

    /** The share of the (weighted) energy at harmonic k that stays in phase: 1 for a steady
        tone, about one over the number of frames for anything that keeps no phase. */
    double steadiness (int k) const
    {
        const auto i = static_cast<size_t> (k);
        return weightedEnergy[i] > 0.0 ? coherent[i] / (weights[i] * weightedEnergy[i]) : 0.0;
    }

    /** The steady part's energy in one frame at harmonic k, channels summed. */
    double steadyEnergy (int k) const
    {
        const auto i = static_cast<size_t> (k);
        return weights[i] > 0.0 ? coherent[i] / (weights[i] * weights[i]) : 0.0;
    }
};
} // namespace zel::host
