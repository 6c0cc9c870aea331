/*
 * Decodes saved bytes into a value tree.
 */
#include "StateBlob.h"

namespace StateBlob
{
juce::ValueTree read (const void* data, int sizeInBytes)
{
    // A negative size would become huge in the size_t cast below.
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    return juce::ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
}
} // namespace StateBlob
