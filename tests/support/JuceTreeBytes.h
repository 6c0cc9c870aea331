#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

/** A tree as JUCE's own writer writes it: the reference the hand-written and forged forms are
    checked against. */
inline std::vector<std::uint8_t> bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    const auto* data = static_cast<const std::uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

/** The bytes as JUCE's own reader reads them. */
inline juce::ValueTree treeOf (const std::vector<std::uint8_t>& blob)
{
    return juce::ValueTree::readFromData (blob.data(), blob.size());
}
