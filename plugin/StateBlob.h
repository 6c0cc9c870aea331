#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace StateBlob
{
/** Parses a saved state: the parameter tree in JUCE's binary value-tree form. Returns an
    invalid tree when the bytes hold none. */
juce::ValueTree read (const void* data, int sizeInBytes);
} // namespace StateBlob
