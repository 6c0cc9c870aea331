#pragma once

#include "analysis/StretchSearch.h"

namespace zel::host
{
/** Where a recording has hum, from the stretches of frames found to have it.

    The stretches overlap, one frame apart, so every frame lies in several; a frame has hum when
    a stretch holding it has, and each run of such frames is a segment. A stretch with hum must
    have it in every frame (the evenness test), so a frame at a segment's edge holds hum over
    at least part of itself: an edge is put at that frame's centre, less half a hop, which
    places it within about one hop (1.4 s) of where the hum starts or stops. */
std::vector<HumSegment> humSegments (const FrameBins&, const std::vector<const StretchFinding*>& humStretches, double seconds);

/** For every frame, whether a stretch with hum holds it. */
std::vector<bool> humFramesOf (const FrameBins&, const std::vector<const StretchFinding*>& humStretches);
} // namespace zel::host
