#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The peak magnitude of a block for the level taps: the largest absolute sample over every
    channel of the buffer, 0 for a buffer of no samples, and 0 without reading a sample when the
    buffer is flagged as clear (its owner knows it holds silence). */
inline float measurePeak (const juce::AudioBuffer<float>& buffer) noexcept
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
