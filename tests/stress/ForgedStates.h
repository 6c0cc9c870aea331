#pragma once

#include <juce_core/juce_core.h>

#include <random>
#include <vector>

/** Saved states that no save produced: what a damaged project file, a broken host or a hostile
    file hands to setStateInformation. Each must be absorbed without a crash, a hang, a huge
    allocation or a parameter that is not a number. */
namespace ForgedStates
{
struct Forgery
{
    const char* what;
    juce::MemoryBlock blob;
};

/** One forgery of each kind: forged counts and lengths, deep nesting, values that are not
    finite or not numbers, foreign and duplicate content. Built once. */
const std::vector<Forgery>& all();

/** The first length bytes of a saved state, as a truncated file gives them. */
juce::MemoryBlock cutShort (const juce::MemoryBlock& saved, size_t length);

/** A saved state with a few of its bytes replaced by random ones. */
juce::MemoryBlock withDamagedBytes (const juce::MemoryBlock& saved, std::mt19937& random);
} // namespace ForgedStates
