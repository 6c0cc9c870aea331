#pragma once

#include "analysis/SteadySums.h"

namespace zel::host
{
/** A fundamental and drift that make a stretch's phase-aligned sums large, searched near a
    starting fundamental: the frequency to a few thousandths of a hertz, since a steady tone
    adds up only where its phase is followed exactly. */
struct FundamentalFit
{
    double fundamental = 0.0;    // Hz, at the middle frame's start (offset 0)
    double drift = 0.0;          // Hz per second
    std::vector<double> offsets; // each frame's start relative to the middle frame's

    /** The best fit, refined, first; then, for each other drift tried, the fundamental that
        did best with it. */
    static std::vector<FundamentalFit> near (const FrameBins&, const StretchSpectrum&, double start);
};
} // namespace zel::host
