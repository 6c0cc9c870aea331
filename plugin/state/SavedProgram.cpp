#include "SavedProgram.h"

#include <cmath>

namespace SavedProgram
{
namespace
{
const juce::Identifier programKey { "program" };
}

void write (juce::ValueTree& state, int program)
{
    if (program != 0)
        state.setProperty (programKey, program, nullptr);
    else
        state.removeProperty (programKey, nullptr);
}

int take (juce::ValueTree& state, int numPrograms)
{
    const auto saved = state[programKey];
    state.removeProperty (programKey, nullptr);

    // Only a whole number in range names a program; anything else a forged or foreign state
    // holds there (text, a NaN, a binary) falls back to the first program.
    if (! (saved.isInt() || saved.isInt64() || saved.isDouble()))
        return 0;

    const auto value = static_cast<double> (saved);

    if (! (value >= 0.0 && value < static_cast<double> (numPrograms)) || ! juce::exactlyEqual (value, std::floor (value)))
        return 0;

    return static_cast<int> (value);
}
} // namespace SavedProgram
