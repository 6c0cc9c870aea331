#pragma once

#include "subtraction/HarmonicWindows.h"

namespace zel::host
{
/** What is left of the track's error around one window, found from the hum's harmonics in all
    the windows the model of that window looks at.

    The turn between neighbouring windows (TrackCorrection) is measured pair by pair and
    smoothed; a few thousandths of a radian left in it add up over eight seconds to a large
    part of a turn at the higher harmonics, and the neighbours then cancel each other in the
    model. Here the neighbourhood is fitted as a whole: the fundamental's further turn per
    hop that brings the harmonics' windows most into line (the peak of their coherent sum),
    each harmonic weighed by how clearly analysis found it. */
namespace LocalTurn
{
/** The fundamental's further turn per hop around window w, in radians, looked for within
        `widest` either side; `phase` is the fundamental's phase against the track at each window
        so far, `reach` the windows either side, `clarity` each harmonic's weight (zero leaves it
        out). */
double around (const HarmonicWindows&, int w, int reach, const std::vector<int>& numbers, const std::vector<double>& clarity,
               const std::vector<double>& phase, double widest);
} // namespace LocalTurn
} // namespace zel::host
