#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace StateBlob
{
/** Deepest nesting of trees and array values that a saved state may have. Ours has two levels;
    the framework's tree code recurses once per level, so a forged blob nested a hundred
    thousand levels deep would otherwise overflow the host's stack. */
constexpr int maxNestingDepth = 64;

/** Most distinct type and property names that a saved state may have. Ours has four. The
    framework's tree spends time on names that grows with the square of their number (a sorted
    global pool, a linear search per property), so 140,000 distinct names in 700 KB would keep
    the host busy for seconds. */
constexpr size_t maxDistinctNames = 1024;

/** Parses a saved state: a tree in JUCE's binary value-tree form.

    The result is the tree that juce::ValueTree::readFromData gives for the same bytes, cut-short
    and damaged blobs included, but time and memory stay within a small multiple of the blob's
    size whatever its counts claim:
    - a count of properties, children or array elements reserves nothing, and the reading stops
      where the bytes end (past the end, the framework's reader only spins or appends nothing);
    - a binary value allocates no more than the bytes that follow it;
    - past the end of the blob the framework fills an array with empty values up to its count;
      here the whole blob yields at most as many such values as it has bytes.
    When a name repeats within a node and both its values hold an empty binary, the later value
    replaces the earlier one without the framework's comparison (which is undefined behaviour for
    two empty binaries); the framework keeps the earlier one when it finds them equal.
    A type or property name whose bytes are not well-formed UTF-8 is taken in its decoded form,
    which the framework's writer saves intact (the bytes themselves it would save without their
    terminating 0, corrupting the next load).

    Returns an invalid tree when the bytes hold none (no bytes, an empty root type), or when the
    blob nests deeper than maxNestingDepth or holds more than maxDistinctNames names. */
juce::ValueTree read (const void* data, int sizeInBytes);
} // namespace StateBlob
