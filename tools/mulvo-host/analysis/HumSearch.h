#pragma once

#include "analysis/FrameBins.h"
#include "analysis/HumAnalysis.h"

/** Finds mains hum in the frame bins of a recording, and where it is.

    What sets hum apart from music and speech at the same frequencies is that it never stops
    and never restarts: one oscillator, in phase with itself from frame to frame. A note,
    however long, starts with a new phase and fades. So the search (StretchSearch) looks at
    stretches of five frames (about 8 s), one starting at every frame, for a fundamental and
    drift whose harmonics stay in phase across the stretch; the stretches with hum, agreeing on
    one fundamental (allowing for drift), make the segments (HumSegments).

    Five frames is the shortest stretch that tells hum from music: a held note spans two or
    three 2.7-s frames and a repeated one shows its gaps, but few notes keep one phase for
    8 s; and it is short enough that a fundamental drifting and bending (0.1 Hz/s, or a
    wobble of a few tenths of a hertz over 20 s) still lines up over it as a steady drift.
    The recording has hum when any stretch has; the verdict's share is how much of it the
    segments cover. */
HumAnalysis findHum (const FrameBins&, double seconds);
