#include "StateBlob.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace StateBlob
{
namespace
{
// The type markers of juce::var's binary form.
enum ValueMarker : char
{
    markerInt = 1,
    markerTrue = 2,
    markerFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8
};

/** Reads the stream form rule for rule as ValueTree::readFromStream and var::readFromStream do,
    through the same MemoryInputStream calls, so strings, short reads and zeros past the end come
    out identical. It departs only where the framework would trust a count beyond the bytes, for
    names its own writer could not write back, and for blobs it refuses (too deep, too many
    names). */
class BoundedTreeReader
{
public:
    BoundedTreeReader (const void* data, size_t size)
        : input (data, size, false),
          valuesPastTheEndLeft (size)
    {
    }

    juce::ValueTree readRoot()
    {
        auto root = readNode (1);
        return refused ? juce::ValueTree() : root;
    }

private:
    juce::MemoryInputStream input;
    size_t valuesPastTheEndLeft;
    std::unordered_set<const void*> distinctNames; // by the address of the pooled text
    bool refused = false;                          // nested too deep, or too many names

    bool bytesLeft() { return ! input.isExhausted(); }

    /** InputStream::readCompressedInt, without negating INT_MIN as a signed int (undefined
        behaviour there; the unsigned negation gives the same bits). */
    int readCompressedInt()
    {
        const auto sizeByte = static_cast<juce::uint8> (input.readByte());

        if (sizeByte == 0)
            return 0;

        const int numBytes = sizeByte & 0x7f;

        if (numBytes > 4)
            return 0;

        char bytes[4] = {};

        if (input.read (bytes, numBytes) != numBytes)
            return 0;

        const auto magnitude = juce::ByteOrder::littleEndianInt (bytes);
        return static_cast<int> ((sizeByte & 0x80) != 0 ? 0u - magnitude : magnitude);
    }

    /** Reads a type or property name as the framework's writer will write it back. That writer
        writes as many bytes as the decoded characters take, not the bytes the name holds, so a
        name that is not well-formed UTF-8 would be saved without its terminating 0, and the next
        load would run into the bytes after it. Such a name is taken in its decoded form. */
    juce::String readName()
    {
        const auto name = input.readString();
        const auto* raw = name.toRawUTF8();

        if (juce::CharPointer_UTF8::getBytesRequiredFor (name.getCharPointer()) == std::strlen (raw))
            return name;

        // Decoded here, one character at a time: the framework's own conversion of such text
        // (toUTF32) sizes its buffer by one count and writes by another, past the end.
        juce::MemoryOutputStream decoded;

        for (auto text = name.getCharPointer();;)
        {
            const auto c = text.getAndAdvance();

            if (c == 0)
                break;

            decoded.appendUTF8Char (c);
        }

        return decoded.toUTF8();
    }

    /** Every name becomes an entry of the framework's global string pool (a sorted array) and
        every property name is searched for among its node's properties, so the cost of names
        grows with the square of their number. Few names are distinct in any real state. */
    juce::Identifier identifierFor (const juce::String& name)
    {
        juce::Identifier identifier (name);
        distinctNames.insert (identifier.getCharPointer().getAddress());

        if (distinctNames.size() > maxDistinctNames)
            refused = true;

        return identifier;
    }

    static bool holdsEmptyBinary (const juce::var& value)
    {
        if (const auto* block = value.getBinaryData())
            return block->isEmpty();

        if (const auto* elements = value.getArray())
            for (const auto& element : *elements)
                if (holdsEmptyBinary (element))
                    return true;

        return false;
    }

    /** A repeated name makes the framework compare the new value with the one it replaces, and
        comparing two empty binary values is undefined behaviour there (memcmp with null
        pointers). When both hold one, the old value is first replaced by an empty value, which
        compares nothing; the new value then takes the same place. */
    static void replaceWithoutComparingEmptyBinaries (juce::ValueTree& node, const juce::Identifier& name, const juce::var& newValue)
    {
        const auto* oldValue = node.getPropertyPointer (name);

        if (oldValue != nullptr && holdsEmptyBinary (*oldValue) && holdsEmptyBinary (newValue))
            node.setProperty (name, juce::var(), nullptr);
    }

    juce::ValueTree readNode (int depth)
    {
        const auto type = readName();

        if (type.isEmpty())
            return {};

        if (depth > maxNestingDepth)
        {
            refused = true;
            return {};
        }

        juce::ValueTree node { identifierFor (type) };

        if (refused)
            return {};

        const auto numProperties = readCompressedInt();

        if (numProperties < 0)
            return node;

        // Every property takes at least one byte; past the end the framework's loop only reads
        // empty names, which it skips.
        for (int i = 0; i < numProperties && bytesLeft(); ++i)
        {
            const auto name = readName();

            // An empty name is skipped without reading a value, as the framework does.
            if (name.isEmpty())
                continue;

            const auto identifier = identifierFor (name);
            auto value = readValue (depth);

            if (refused)
                return {};

            replaceWithoutComparingEmptyBinaries (node, identifier, value);
            node.setProperty (identifier, value, nullptr);
        }

        // The framework reserves room for the claimed number of children before it reads any;
        // here a child is only made once its bytes have been read.
        const auto numChildren = readCompressedInt();

        for (int i = 0; i < numChildren && bytesLeft(); ++i)
        {
            auto child = readNode (depth + 1);

            if (refused)
                return {};

            if (! child.isValid())
                break;

            node.appendChild (child, nullptr);
        }

        return node;
    }

    juce::var readValue (int depth)
    {
        const auto numBytes = readCompressedInt();

        if (numBytes <= 0)
            return {};

        // As in the framework, the size is only used by strings, binaries and unknown markers.
        switch (input.readByte())
        {
            case markerInt: return input.readInt();
            case markerInt64: return input.readInt64();
            case markerTrue: return true;
            case markerFalse: return false;
            case markerDouble: return input.readDouble();
            case markerString: return readStringValue (numBytes - 1);
            case markerBinary: return readBinaryValue (numBytes - 1);
            case markerArray: return readArrayValue (depth + 1);
            default: input.skipNextBytes (numBytes - 1); return {};
        }
    }

    juce::var readStringValue (int declaredSize)
    {
        // Bounded already: the copy never asks for more than the stream still holds.
        juce::MemoryOutputStream text;
        text.writeFromInputStream (input, declaredSize);
        return text.toUTF8();
    }

    juce::var readBinaryValue (int declaredSize)
    {
        // The framework allocates the declared size first and shrinks it to what it could read.
        const auto size = std::min (static_cast<juce::int64> (declaredSize), input.getNumBytesRemaining());
        juce::MemoryBlock block (static_cast<size_t> (size));

        if (size > 0)
            input.read (block.getData(), static_cast<int> (size));

        return block;
    }

    juce::var readArrayValue (int depth)
    {
        if (depth > maxNestingDepth)
        {
            refused = true;
            return {};
        }

        juce::Array<juce::var> elements;

        for (auto remaining = readCompressedInt(); remaining > 0; --remaining)
        {
            if (! bytesLeft())
            {
                // Past the end every element reads as an empty value.
                const auto count = std::min (static_cast<size_t> (remaining), valuesPastTheEndLeft);
                valuesPastTheEndLeft -= count;
                elements.insertMultiple (-1, {}, static_cast<int> (count));
                break;
            }

            auto element = readValue (depth);

            if (refused)
                return {};

            elements.add (std::move (element));
        }

        return elements;
    }
};
} // namespace

juce::ValueTree read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};

    return BoundedTreeReader (data, static_cast<size_t> (sizeInBytes)).readRoot();
}
} // namespace StateBlob
