#pragma once

#include "analysis/HumAnalysis.h"

namespace zel::host
{
/** The fundamental as a function of time, drawn through an analysis's track: straight lines
    between its points (one a frame where there is hum, and across the gaps between segments),
    and each end point's own drift beyond them. */
class FundamentalPath
{
public:
    explicit FundamentalPath (const HumAnalysis&);

    double hzAt (double seconds) const;

private:
    std::vector<FundamentalPoint> points;
    double fallback;
};
} // namespace zel::host
