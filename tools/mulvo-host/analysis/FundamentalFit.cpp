#include "analysis/FundamentalFit.h"

#include "analysis/HumBand.h"
#include "analysis/LowBand.h"
#include "analysis/SteadySumsRow.h"

#include <algorithm>

namespace zel::host
{
namespace
{
constexpr double refineSpan = 0.2, refineStep = 0.005;
constexpr double driftLimit = 0.12, driftStep = 0.02; // Hz per second, of the fundamental
constexpr double shortestDriftingStretch = 4.0;       // seconds of frame starts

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

struct Trial
{
    double fundamental = 0.0, drift = 0.0, total = -1.0;
};

/** The trial fundamentals of a row: from, from + step, ... up to to. */
void fillRow (std::vector<double>& fundamentals, double from, double to, double step)
{
    fundamentals.clear();

    for (auto f0 = from; f0 <= to + 1.0e-9; f0 += step)
        fundamentals.push_back (f0);
}

/** For each drift of the grid, the fundamental that makes the sums largest. */
std::vector<Trial> searchGrid (const FrameBins& frameBins, const StretchSpectrum& stretch, const std::vector<bool>& wanted,
                               const std::vector<double>& offsets, const Grid& grid)
{
    thread_local SteadySumsRow row;
    thread_local std::vector<double> fundamentals;
    fillRow (fundamentals, grid.fromF0, grid.toF0, grid.f0Step);
    std::vector<Trial> bestPerDrift;

    for (auto drift = grid.fromDrift; drift <= grid.toDrift + 1.0e-9; drift += grid.driftStepToUse)
    {
        row.measure (frameBins, stretch, fundamentals, drift, offsets, wanted);
        Trial best;

        for (size_t trial = 0; trial < fundamentals.size(); ++trial)
        {
            double total = 0.0;

            for (size_t k = 1; k < wanted.size(); ++k)
                if (wanted[k])
                    total += row.steadiness (trial, static_cast<int> (k));

            if (total > best.total)
                best = { fundamentals[trial], drift, total };
        }

        bestPerDrift.push_back (best);
    }

    return bestPerDrift;
}

Trial bestOf (const std::vector<Trial>& trials)
{
    return *std::max_element (trials.begin(), trials.end(), [] (const Trial& a, const Trial& b) { return a.total < b.total; });
}
} // namespace

std::vector<FundamentalFit> FundamentalFit::near (const FrameBins& frameBins, const StretchSpectrum& stretch, double start)
{
    const auto offsets = offsetsFromMiddle (frameBins, stretch);
    const auto wanted = harmonicsToWeigh (frameBins, stretch, start);
    const auto drifts = offsets.back() - offsets.front() >= shortestDriftingStretch;

    // Coarse, then fine around the best: a drift off by 0.01 Hz/s already turns the 8th
    // harmonic half a turn over a stretch.
    const auto coarseDrift = drifts ? driftLimit : 0.0;
    const auto coarse = searchGrid (frameBins, stretch, wanted, offsets,
                                    { start - refineSpan, start + refineSpan, refineStep, -coarseDrift, coarseDrift, driftStep });
    auto best = bestOf (coarse);

    if (drifts)
        best = bestOf (searchGrid (frameBins, stretch, wanted, offsets,
                                   { best.fundamental - 2.0 * refineStep, best.fundamental + 2.0 * refineStep, 0.25 * refineStep,
                                     best.drift - driftStep, best.drift + driftStep, 0.125 * driftStep }));

    std::vector<FundamentalFit> fits { { best.fundamental, best.drift, offsets } };

    // A loud note on a harmonic can line up best at a drift of its own; the hum's drift is
    // then among the others, and the stretch's verdict tells which fit found hum.
    for (const auto& trial : coarse)
        if (std::abs (trial.drift - best.drift) > driftStep)
            fits.push_back ({ trial.fundamental, trial.drift, offsets });

    return fits;
}
} // namespace zel::host
