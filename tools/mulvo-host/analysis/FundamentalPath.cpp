/*
 * Gives the fundamental at any moment from the analysis's track, which must be in time order, or
 * the overall fundamental when the track is empty.
 */
#include "analysis/FundamentalPath.h"

#include <algorithm>

namespace zel::host
{
FundamentalPath::FundamentalPath (const HumAnalysis& analysis)
    : points (analysis.track), fallback (analysis.fundamental)
{
}

double FundamentalPath::hzAt (double seconds) const
{
    if (points.empty())
        return fallback;

    if (seconds <= points.front().seconds)
        return points.front().hz + points.front().hzPerSecond * (seconds - points.front().seconds);

    if (seconds >= points.back().seconds)
        return points.back().hz + points.back().hzPerSecond * (seconds - points.back().seconds);

    // Strictly between the end points here, so both neighbours exist. From 50.00 Hz at 10 s to
    // 50.04 at 14 s, 11 s gives 50.01.
    const auto next = std::upper_bound (points.begin(), points.end(), seconds,
                                        [] (double s, const FundamentalPoint& p) { return s < p.seconds; });
    const auto& b = *next;
    const auto& a = *(next - 1);
    return a.hz + (b.hz - a.hz) * (seconds - a.seconds) / (b.seconds - a.seconds);
}
} // namespace zel::host
