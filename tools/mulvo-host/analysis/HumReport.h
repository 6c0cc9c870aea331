#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zel::host
{
/** The level of one harmonic of the mains frequency before and after the plug-in. */
struct HumRow
{
    int harmonic = 0;
    double frequency = 0.0, beforeDb = 0.0, afterDb = 0.0;
};

/** What a render removed at each harmonic the plug-in was cutting. */
struct HumReport
{
    double fundamental = 0.0;
    double fromSeconds = 0.0, toSeconds = 0.0; // the stretch measured, after the filters settle
    std::vector<HumRow> rows;
    juce::String unavailableBecause; // set when there is no table
};
} // namespace zel::host
