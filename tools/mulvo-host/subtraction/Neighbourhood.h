#pragma once

#include "subtraction/HarmonicWindows.h"

#include <cmath>

namespace zel::host
{
/** The windows around one window that its model looks at, and what each counts for. */
namespace Neighbourhood
{
/** Whether window i lies far enough inside the signal to count: one mostly outside it measured
    too little to be trusted. */
inline bool counts (const HarmonicWindows& windows, int i)
{
    constexpr double leastCoverage = 0.6;
    return windows.coverage[static_cast<size_t> (i)] >= leastCoverage;
}

/** A neighbour's weight, `offset` windows from the middle of a neighbourhood reaching `reach`
    windows either side: a Hann shape, so the far ones fade in and out without a step. */
inline double shapeAt (int offset, int reach)
{
    const auto c = std::cos (0.5 * juce::MathConstants<double>::pi * offset / (reach + 1));
    return c * c;
}
} // namespace Neighbourhood
} // namespace zel::host
