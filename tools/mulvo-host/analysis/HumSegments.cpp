/*
 * Turns the stretches found to have hum into time segments of the recording. Each stretch marks
 * the frames it covers, each unbroken run of marked frames becomes one segment, and the run's end
 * frames and the stretches inside it give the segment its times and its fundamental.
 */
#include "analysis/HumSegments.h"

#include "base/Median.h"

namespace zel::host
{
namespace
{
double frameCentre (const FrameBins& frameBins, int frame)
{
    return frameBins.starts[static_cast<size_t> (frame)] + 0.5 * frameBins.frameLength / frameBins.rate;
}

HumSegment segmentOver (const FrameBins& frameBins, int firstFrame, int lastFrame, double seconds,
                        const std::vector<const StretchFinding*>& humStretches)
{
    const auto halfHop = 0.5 * frameBins.hop / frameBins.rate;
    HumSegment segment;
    // A run that reaches the recording's first or last frame is taken to its very start or end, as
    // no frame beyond it could show the hum stopping.
    segment.start = firstFrame == 0 ? 0.0 : frameCentre (frameBins, firstFrame) - halfHop;
    segment.end = lastFrame == frameBins.getNumFrames() - 1 ? seconds : frameCentre (frameBins, lastFrame) + halfHop;

    std::vector<double> fundamentals;

    // Only whole stretches mark frames, so a run holds at least one entire stretch and the median
    // has a value to work on.
    for (const auto* s : humStretches)
        if (s->first >= firstFrame && s->first + s->count - 1 <= lastFrame)
            fundamentals.push_back (s->fundamental);

    segment.fundamental = median (fundamentals);
    return segment;
}
} // namespace

std::vector<bool> humFramesOf (const FrameBins& frameBins, const std::vector<const StretchFinding*>& humStretches)
{
    std::vector<bool> humFrames (static_cast<size_t> (frameBins.getNumFrames()), false);

    // The pointers must not be null, and each stretch must lie within the frames.
    for (const auto* s : humStretches)
        std::fill (humFrames.begin() + s->first, humFrames.begin() + s->first + s->count, true);

    return humFrames;
}

std::vector<HumSegment> humSegments (const FrameBins& frameBins, const std::vector<const StretchFinding*>& humStretches, double seconds)
{
    const auto humFrames = humFramesOf (frameBins, humStretches);
    std::vector<HumSegment> segments;

    for (int frame = 0; frame < frameBins.getNumFrames();)
    {
        if (! humFrames[static_cast<size_t> (frame)])
        {
            ++frame;
            continue;
        }

        auto last = frame;

        while (last + 1 < frameBins.getNumFrames() && humFrames[static_cast<size_t> (last + 1)])
            ++last;

        segments.push_back (segmentOver (frameBins, frame, last, seconds, humStretches));
        frame = last + 1;
    }

    return segments;
}
} // namespace zel::host
