#pragma once

#include "analysis/FrameBins.h"

#include <vector>

namespace zel::host
{
/** The mean power spectrum of a run of consecutive frames, and under it the local floor: what
    the search compares a harmonic's steady part with. */
struct StretchSpectrum
{
    int first = 0, count = 0;         // frames
    std::vector<double> power, floor; // per bin: mean over frames, summed over channels

    static StretchSpectrum of (const FrameBins&, int first, int count);

    /** How far the spectrum stands above its floor near hz, in dB, without regard to phase. */
    double prominenceDb (const FrameBins&, double hz) const;
};
} // namespace zel::host
