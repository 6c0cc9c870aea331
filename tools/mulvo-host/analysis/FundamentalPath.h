#pragma once

#include "analysis/HumAnalysis.h"

/** The fundamental as a function of time, drawn through an analysis's track: straight lines
    between the stretches' centres, and each end stretch's own drift beyond them. */
class FundamentalPath
{
public:
    explicit FundamentalPath (const HumAnalysis&);

    double hzAt (double seconds) const;

private:
    std::vector<FundamentalPoint> points;
    double fallback;
};
