#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ParameterFit
{
/** Prepares a loaded tree so that the parameters end up as a saved state promises, before the
    parameter tree takes it.

    A parameter that the tree does not name keeps its current value. Left alone, the parameter
    tree would add an empty child for it and, finding no value there, reset it to its default;
    a child that carries the current value keeps it, and the next save holds that value too.
    The children are added in the order the parameter tree would add its own.

    A child whose value the parameter does not take as it is (between two steps, beyond the
    range, missing) is given the value the parameter takes, so that the next save holds the same
    bytes whatever the parameter held before the load.

    A value that is not a number (a forged NaN, or text such as "nan") counts as missing: the
    parameter gets its default. The tree's range snapping lets NaN through, and the filter design
    would then fill the host's buffers with NaN.

    An "id" that is a NaN double names no parameter and is dropped. */
void fitLoadedState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);
} // namespace ParameterFit
