#include "subtraction/SmoothTrack.h"

#include <cmath>

namespace zel::host
{
namespace
{
double determinant (const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
         - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
         + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

/** The least-squares parabola through the points within reach of `centre`, as its value and
    slope there: a parabola, so that a bending track is not pulled towards its chord. With too few
    points for one, the point as it was. */
FundamentalPoint curveThrough (const std::vector<FundamentalPoint>& points, const FundamentalPoint& centre,
                               double reachSeconds)
{
    double powers[5] = {}, weighted[3] = {};
    int count = 0;

    for (const auto& p : points)
    {
        const auto t = p.seconds - centre.seconds;

        if (std::abs (t) > reachSeconds)
            continue;

        ++count;
        for (int k = 0, power = 0; k < 5; ++k)
        {
            const auto tk = std::pow (t, power++);
            powers[k] += tk;

            if (k < 3)
                weighted[k] += tk * p.hz;
        }
    }

    const double normal[3][3] = { { powers[0], powers[1], powers[2] },
                                  { powers[1], powers[2], powers[3] },
                                  { powers[2], powers[3], powers[4] } };
    const auto d = determinant (normal);

    if (count < 4 || std::abs (d) < 1.0e-12)
        return centre;

    // Cramer's rule for the value (column 0) and the slope (column 1) at the centre.
    const auto solvedFor = [&] (int column) {
        double m[3][3];

        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = c == column ? weighted[r] : normal[r][c];

        return determinant (m) / d;
    };

    return { centre.seconds, solvedFor (0), solvedFor (1) };
}
} // namespace

HumAnalysis withSmoothTrack (HumAnalysis analysis, double reachSeconds)
{
    std::vector<FundamentalPoint> smooth;
    smooth.reserve (analysis.track.size());

    for (const auto& point : analysis.track)
        smooth.push_back (curveThrough (analysis.track, point, reachSeconds));

    analysis.track = std::move (smooth);
    return analysis;
}
} // namespace zel::host
