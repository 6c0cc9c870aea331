#include "analysis/FundamentalFit.h"

#include "analysis/HumBand.h"

#include <algorithm>

namespace
{
constexpr double refineSpan = 0.2, refineStep = 0.005;
constexpr double driftLimit = 0.12, driftStep = 0.02;   // Hz per second, of the fundamental
constexpr double shortestDriftingStretch = 4.0;         // seconds of frame starts

std::vector<double> offsetsFromMiddle (const FrameBins& frameBins, const StretchSpectrum& stretch)
{
    const auto middle = frameBins.starts[static_cast<size_t> (stretch.first + stretch.count / 2)];
    std::vector<double> offsets;

    for (int t = 0; t < stretch.count; ++t)
        offsets.push_back (frameBins.starts[static_cast<size_t> (stretch.first + t)] - middle);

    return offsets;
}

/** The harmonics that stand out at all near the start: the others would only add noise to
    the sums being compared. */
std::vector<bool> harmonicsToWeigh (const FrameBins& frameBins, const StretchSpectrum& stretch, double start)
{
    const auto topHarmonic = std::min (HumBand::highestHarmonic, static_cast<int> (LowBand::topHz / (start + refineSpan)));
    std::vector<bool> wanted (static_cast<size_t> (topHarmonic + 1), false);

    for (int k = 1; k <= topHarmonic; ++k)
        wanted[static_cast<size_t> (k)] = stretch.prominenceDb (frameBins, k * start) > 3.0;

    if (std::find (wanted.begin(), wanted.end(), true) == wanted.end())
        wanted[1] = true;

    return wanted;
}

struct Grid
{
    double fromF0, toF0, f0Step, fromDrift, toDrift, driftStepToUse;
};

void searchGrid (const FrameBins& frameBins, const StretchSpectrum& stretch, const std::vector<bool>& wanted,
                 const Grid& grid, FundamentalFit& best, double& bestTotal)
{
    for (auto drift = grid.fromDrift; drift <= grid.toDrift + 1.0e-9; drift += grid.driftStepToUse)
    {
        for (auto f0 = grid.fromF0; f0 <= grid.toF0 + 1.0e-9; f0 += grid.f0Step)
        {
            const auto sums = SteadySums::of (frameBins, stretch, f0, drift, best.offsets, wanted);
            double total = 0.0;

            for (size_t k = 1; k < wanted.size(); ++k)
                if (wanted[k])
                    total += sums.steadiness (static_cast<int> (k));

            if (total > bestTotal)
            {
                bestTotal = total;
                best.fundamental = f0;
                best.drift = drift;
            }
        }
    }
}
} // namespace

FundamentalFit FundamentalFit::near (const FrameBins& frameBins, const StretchSpectrum& stretch, double start)
{
    FundamentalFit best;
    best.offsets = offsetsFromMiddle (frameBins, stretch);
    const auto wanted = harmonicsToWeigh (frameBins, stretch, start);
    const auto drifts = best.offsets.back() - best.offsets.front() >= shortestDriftingStretch;
    auto bestTotal = -1.0;

    // Coarse, then fine around the best: a drift off by 0.01 Hz/s already turns the 8th
    // harmonic half a turn over a stretch.
    const auto coarseDrift = drifts ? driftLimit : 0.0;
    searchGrid (frameBins, stretch, wanted, { start - refineSpan, start + refineSpan, refineStep, -coarseDrift, coarseDrift, driftStep },
                best, bestTotal);

    if (drifts)
    {
        const auto f0 = best.fundamental, drift = best.drift;
        searchGrid (frameBins, stretch, wanted, { f0 - 2.0 * refineStep, f0 + 2.0 * refineStep, 0.25 * refineStep,
                                                  drift - driftStep, drift + driftStep, 0.125 * driftStep },
                    best, bestTotal);
    }

    return best;
}
