#pragma once

#include "analysis/FrameBins.h"
#include "analysis/FundamentalPath.h"
#include "analysis/HumAnalysis.h"

namespace zel::host
{
/** Redraws the fundamental's track one frame apart, each point from the three frames around it.

    The search's stretches are five frames (8 s) long, long enough to tell hum from music but
    long enough too that a fundamental that bends (a wobble of a few tenths of a hertz) is
    seen only on average, and their centres stay 4 s from the ends of a hum. Once the search
    has found the hum and its drift, three frames are enough to place it: each point is the
    frequency, near the first track and along its drift, where the present harmonics' steady
    parts are strongest against their floors (the most likely frequency of harmonics in
    coloured noise). Points lie at every frame's centre with a frame either side in the hum;
    each carries the slope between its neighbours, so the path leaves the ends along the
    hum's latest drift. */
class TrackRefinement
{
public:
    TrackRefinement (const HumAnalysis&, std::vector<bool> humFrames);

    /** Takes the frames as they are made, placing a point once the frame after it is there. */
    void frameMade (const FrameBins&);

    /** The points, or the first track where too few frames had hum either side. */
    std::vector<FundamentalPoint> track (const HumAnalysis&);

private:
    FundamentalPath path;
    std::vector<bool> wanted, humFrames;
    std::vector<FundamentalPoint> points;
};
} // namespace zel::host
