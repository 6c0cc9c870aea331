#pragma once

#include "analysis/HumAnalysis.h"

namespace zel::host
{
/** The track the subtraction follows: analysis's, with its scatter from frame to frame taken out.

    Analysis measures each frame's fundamental on its own, a few thousandths of a hertz apart from
    its neighbours even where the hum holds still. At the 20th harmonic that scatter turns the
    phase by a good part of a radian from one frame to the next, more than the subtraction's
    eight-second model can follow. Each point becomes the value and slope of a parabola fitted
    through the points up to reachSeconds either side: a drift of any speed is kept, and so is a
    bend, where a straight line would cut its corners. */
HumAnalysis withSmoothTrack (HumAnalysis, double reachSeconds);
} // namespace zel::host
