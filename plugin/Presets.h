#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace Presets
{
/** One factory setting: plain (not normalised) values by parameter ID, in the order applied. */
struct Preset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

/** The factory table, built on first use and never changed; the row index is the program index. */
const std::vector<Preset>& getFactoryPresets();
} // namespace Presets
