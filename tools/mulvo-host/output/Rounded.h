#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace zel::host
{
/** A value rounded to a number of decimals, for reports that show what a measurement can tell
    and no more. */
inline juce::var rounded (double value, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    return std::round (value * scale) / scale;
}
} // namespace zel::host
