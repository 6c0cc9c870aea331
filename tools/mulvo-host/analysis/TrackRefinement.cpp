/*
 * Places one point of the fundamental per frame by trying frequencies around an earlier path and
 * keeping the one whose harmonics score highest against the floor. Frames must be announced one by
 * one, since each call looks only at the newest three. The points gather in the object until the
 * track is asked for, when their slopes are recomputed from neighbouring points.
 */
#include "analysis/TrackRefinement.h"

#include "analysis/SteadySumsRow.h"

namespace zel::host
{
namespace
{
constexpr int framesPerPoint = 3;
constexpr double searchSpan = 0.06, searchStep = 0.001; // Hz either side of the first track

/** How strongly the present harmonics' steady parts stand over their floors at f0. */
double likelihood (const FrameBins& frameBins, const StretchSpectrum& stretch, const SteadySumsRow& row, size_t trial,
                   const std::vector<bool>& wanted, double f0)
{
    // Dividing by the floor at the nearest bin makes each harmonic count by how far it stands out,
    // not by how loud it is. Harmonics past the last bin add nothing.
    double total = 0.0;

    for (size_t k = 1; k < wanted.size(); ++k)
    {
        const auto bin = juce::roundToInt (frameBins.binOf (static_cast<double> (k) * f0));

        if (wanted[k] && bin >= 0 && bin < frameBins.numBins)
            total += row.steadyEnergy (trial, static_cast<int> (k)) / stretch.floor[static_cast<size_t> (bin)];
    }

    return total;
}

FundamentalPoint pointAt (const FrameBins& frameBins, int middle, const FundamentalPath& path, const std::vector<bool>& wanted)
{
    const auto stretch = StretchSpectrum::of (frameBins, middle - 1, framesPerPoint);
    const auto halfFrame = 0.5 * frameBins.frameLength / frameBins.rate;
    const auto start = frameBins.starts[static_cast<size_t> (middle)];
    const auto centre = start + halfFrame;
    const auto drift = path.hzAt (centre + 0.5) - path.hzAt (centre - 0.5);
    // The trials are frequencies at the start of the middle frame, the instant the offsets count
    // from, so that frame's own offset is 0.
    const auto predicted = path.hzAt (start);

    std::vector<double> offsets;

    for (int t = 0; t < framesPerPoint; ++t)
        offsets.push_back (frameBins.starts[static_cast<size_t> (middle - 1 + t)] - start);

    thread_local SteadySumsRow row;
    thread_local std::vector<double> fundamentals;
    fundamentals.clear();

    // 0.06 Hz either side in steps of 0.001 gives 121 trials; the 1.0e-9 keeps rounding from
    // dropping the last one.
    for (auto f0 = predicted - searchSpan; f0 <= predicted + searchSpan + 1.0e-9; f0 += searchStep)
        fundamentals.push_back (f0);

    row.measure (frameBins, stretch, fundamentals, drift, offsets, wanted);
    auto best = predicted, bestLikelihood = -1.0;

    for (size_t trial = 0; trial < fundamentals.size(); ++trial)
    {
        const auto l = likelihood (frameBins, stretch, row, trial, wanted, fundamentals[trial]);

        if (l > bestLikelihood)
        {
            bestLikelihood = l;
            best = fundamentals[trial];
        }
    }

    // The winner holds at the frame's start, so drift carries it to the centre: at 0.02 Hz per
    // second and a half frame of 1 s, 50.00 becomes 50.02.
    return { centre, best + drift * halfFrame, drift };
}

std::vector<bool> presentHarmonicsOf (const HumAnalysis& analysis)
{
    // Indexed by harmonic number, with slot 0 left false; this relies on numbers running no higher
    // than the count of harmonics.
    std::vector<bool> wanted (analysis.harmonics.size() + 1, false);

    for (const auto& h : analysis.harmonics)
        wanted[static_cast<size_t> (h.number)] = h.present;

    return wanted;
}

void slopesBetweenNeighbours (std::vector<FundamentalPoint>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The first and last points use themselves as the missing neighbour. A lone point has no
        // time difference and keeps the drift it was made with.
        const auto& a = points[i > 0 ? i - 1 : i];
        const auto& b = points[i + 1 < points.size() ? i + 1 : i];

        if (b.seconds > a.seconds)
            points[i].hzPerSecond = (b.hz - a.hz) / (b.seconds - a.seconds);
    }
}
} // namespace

TrackRefinement::TrackRefinement (const HumAnalysis& analysis, std::vector<bool> humFramesFound)
    : path (analysis), wanted (presentHarmonicsOf (analysis)), humFrames (std::move (humFramesFound))
{
}

void TrackRefinement::frameMade (const FrameBins& frameBins)
{
    // The newest frame serves only as the right-hand neighbour, so the point goes to the one
    // before it.
    const auto frame = frameBins.getNumFrames() - 2;
    const auto hasHum = [this] (int f) { return f >= 0 && static_cast<size_t> (f) < humFrames.size() && humFrames[static_cast<size_t> (f)]; };

    if (frame >= 1 && hasHum (frame - 1) && hasHum (frame) && hasHum (frame + 1))
        points.push_back (pointAt (frameBins, frame, path, wanted));
}

std::vector<FundamentalPoint> TrackRefinement::track (const HumAnalysis& analysis)
{
    slopesBetweenNeighbours (points);
    return points.size() >= 2 ? points : analysis.track;
}
} // namespace zel::host
