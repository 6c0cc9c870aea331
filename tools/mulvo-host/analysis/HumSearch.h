#pragma once

#include "analysis/FrameMaker.h"
#include "analysis/HumAnalysis.h"

#include <functional>

namespace zel::host
{
/** Plays a recording's frames from its start, handing each to the callback as it is made, and
    gives back their starts and layout at the end. */
using FramePlayer = std::function<FrameBins (const FrameMaker::FrameMade&)>;

/** Finds mains hum in the frame bins of a recording, and where it is.

    What sets hum apart from music and speech at the same frequencies is that it never stops
    and never restarts: one oscillator, in phase with itself from frame to frame. A note,
    however long, starts with a new phase and fades. So the search (StretchSearch) looks at
    stretches of five 2.7-s frames, one starting at every frame, for fundamentals and drifts
    whose harmonics stay in phase across the stretch; a path along the recording picks the
    fits that make one hum, two neighbouring stretches must agree on it, and from there it is
    followed as long as it holds (HumTrackChoice). The frames it covers make the segments
    (HumSegments), and the track is redrawn frame by frame (TrackRefinement).

    So a hum must hold for six frames, about 10 s, to be called hum: two stretches of five
    that confirm each other. Shorter, and a held or repeated bass note at the hum's pitch can
    line up by chance as well as a hum does; a stretch of five is also short enough that a
    fundamental that drifts and bends (0.1 Hz/s, or a wobble of a few tenths of a hertz over
    20 s) still lines up over it as a steady drift. The recording has hum when any part of it
namespace zel::host
{
    has; the verdict's share is how much of it the segments cover.

    The search takes each stretch as its last frame is made and keeps what it found there, not
    the frames; the track is redrawn in a second play of the frames, when there is hum. */
HumAnalysis findHum (const FramePlayer&, double seconds);
} // namespace zel::host
