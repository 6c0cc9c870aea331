// The saved-state reader against the framework's own: the same tree for every blob the framework
// reads within bounds, and bounded results for blobs whose counts lie.
#include "plugin/state/StateBlob.h"
#include "tests/support/ExpectedAssertions.h"
#include "tests/support/JuceTreeBytes.h"
#include "tests/support/ValueTreeBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

//==============================================================================
/** Feeds juce::ValueTree::readFromStream and gives up (by throwing) as soon as a count would send
    it beyond the blob: a count larger than the bytes after it, or more reads past the end than the
    blob has bytes. Every blob it lets through is one the framework reads in bounded time and
    memory, so its result is the reference. */
class BoundedReferenceStream final : public juce::InputStream
{
public:
    struct WouldRunAway
    {};

    explicit BoundedReferenceStream (const Bytes& bytes)
        : input (bytes.data(), bytes.size(), false), size (bytes.size())
    {
    }

    juce::int64 getTotalLength() override { return input.getTotalLength(); }
    bool isExhausted() override { return input.isExhausted(); }
    int read (void* dest, int howMany) override { return input.read (dest, howMany); }
    juce::int64 getPosition() override { return input.getPosition(); }
    bool setPosition (juce::int64 pos) override { return input.setPosition (pos); }
    void skipNextBytes (juce::int64 n) override { input.skipNextBytes (n); }

    int readCompressedInt() override
    {
        if (input.isExhausted() && ++readsPastTheEnd > size)
            throw WouldRunAway {};

        // The framework negates this one as a signed int, which is undefined behaviour.
        if (nextBytesAre ({ 0x84, 0x00, 0x00, 0x00, 0x80 }))
            throw WouldRunAway {};

        const auto value = InputStream::readCompressedInt();

        if (value > input.getNumBytesRemaining() + slack)
            throw WouldRunAway {};

        return value;
    }

private:
    // A little beyond the remaining bytes still keeps the framework's loops and allocations small,
    // and lets the comparison cover sizes that overshoot the end.
    static constexpr juce::int64 slack = 64;

    juce::MemoryInputStream input;
    size_t size;
    size_t readsPastTheEnd = 0;

    bool nextBytesAre (std::initializer_list<juce::uint8> expected)
    {
        const auto start = input.getPosition();
        bool same = true;

        for (auto e : expected)
            same = same && ! input.isExhausted() && static_cast<juce::uint8> (input.readByte()) == e;

        input.setPosition (start);
        return same;
    }
};

/** The framework's tree for the blob, or nothing when it would run away on it. */
std::optional<juce::ValueTree> frameworkRead (const Bytes& bytes)
{
    // The framework's reader asserts on the damaged streams this file hands it on purpose.
    const ScopedExpectedAssertions frameworkAssertsOnCorruptData;

    try
    {
        BoundedReferenceStream stream (bytes);
        return juce::ValueTree::readFromStream (stream);
    }
    catch (const BoundedReferenceStream::WouldRunAway&)
    {
        return std::nullopt;
    }
}

juce::ValueTree ourRead (const Bytes& bytes)
{
    return StateBlob::read (bytes.data(), static_cast<int> (bytes.size()));
}

/** True when a type or property name of the tree does not survive the framework's own writer
    (its bytes are not well-formed UTF-8); the reader decodes such names on purpose. */
bool hasUnwritableName (const juce::ValueTree& tree)
{
    auto unwritable = [] (const juce::String& name) {
        return juce::CharPointer_UTF8::getBytesRequiredFor (name.getCharPointer()) != std::strlen (name.toRawUTF8());
    };

    if (unwritable (tree.getType().toString()))
        return true;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (unwritable (tree.getPropertyName (i).toString()))
            return true;

    for (const auto& child : tree)
        if (hasUnwritableName (child))
            return true;

    return false;
}

/** Counts how many blobs were compared, so a generator that drifts into runaway blobs only is seen. */
struct Comparison
{
    int compared = 0;
    int skipped = 0;


    void operator() (const Bytes& blob)
    {
        const auto reference = frameworkRead (blob);

        if (! reference.has_value() || hasUnwritableName (*reference))
        {
            ++skipped;
            return;
        }

        ++compared;
        const auto ours = ourRead (blob);

        // The written form holds every type, name, order and bit (isEquivalentTo would call two
        // NaNs different).
        if (ours.isValid() != reference->isValid() || bytesOf (ours) != bytesOf (*reference))
        {
            ADD_FAILURE() << "different tree for the blob " << juce::String::toHexString (blob.data(), (int) blob.size());
        }
    }
};

//==============================================================================
/** Random trees through the framework's writer: every kind of value, nested arrays, repeated
    names, text beyond ASCII. */
class TreeGenerator
{
public:
    explicit TreeGenerator (juce::int64 seed) : random (seed) {}

    juce::ValueTree makeTree (int depth = 0)
    {
        juce::ValueTree tree { juce::Identifier (pick (names)) };

        for (int i = random.nextInt (5); --i >= 0;)
            tree.setProperty (juce::Identifier (pick (names)), makeValue (0), nullptr);

        if (depth < 3)
            for (int i = random.nextInt (4); --i >= 0;)
                tree.appendChild (makeTree (depth + 1), nullptr);

        return tree;
    }

private:
    juce::Random random;
    // The names beyond ASCII are made as Strings from UTF-8: as plain char pointers they would go
    // through the ASCII constructor, which would not decode them (and asserts in a Debug build).
    const juce::StringArray names { "PARAMETERS", "PARAM", "id", "value", "freq", "q", "x",
                                    juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")),
                                    juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")) };

    const juce::String& pick (const juce::StringArray& from) { return from[random.nextInt (from.size())]; }

    juce::var makeValue (int depth)
    {
        switch (random.nextInt (depth < 2 ? 10 : 9))
        {
            case 0: return {};
            case 1: return random.nextInt();
            case 2: return random.nextInt64();
            case 3: return random.nextBool();
            case 4: return random.nextDouble() * 1000.0 - 500.0;
            case 5: return std::numeric_limits<double>::quiet_NaN();
            case 6: return pick (names) + juce::String (random.nextInt (100));
            case 7: return juce::String();
            case 8:
            {
                juce::MemoryBlock block (static_cast<size_t> (random.nextInt (40)));
                random.fillBitsRandomly (block.getData(), block.getSize());
                return block;
            }
            default:
            {
                juce::Array<juce::var> elements;

                for (int i = random.nextInt (5); --i >= 0;)
                    elements.add (makeValue (depth + 1));

                return elements;
            }
        }
    }
};

/** Raw streams with everything the framework's writer never makes but its reader accepts: empty
    and repeated names, counts that say more or less than follows, negative and oddly encoded
    counts, sizes that disagree with their values, unknown markers, bytes that are not UTF-8. */
class QuirkyBlobGenerator
{
public:
    explicit QuirkyBlobGenerator (juce::int64 seed) : random (seed) {}

    Bytes makeBlob()
    {
        blob = {};
        writeNode (0);
        return blob.bytes();
    }

private:
    juce::Random random;
    ValueTreeBytes blob;

    bool chance (int percent) { return random.nextInt (100) < percent; }
    void byte (int b) { blob.raw ({ static_cast<std::uint8_t> (b) }); }

    void count (int n)
    {
        switch (random.nextInt (12))
        {
            case 0: byte (0x80); return;                   // minus zero: 0
            case 1: byte (5 + random.nextInt (3)); return; // too long a number: 0
            case 2:
                byte (4);
                for (int i = 0; i < 4; ++i) byte (i == 0 ? n : 0);
                return;
            case 3: n = -1 - random.nextInt (3); break;
            case 4: n += random.nextInt (4) - 1; break;
            default: break;
        }

        blob.count (n);
    }

    void text (bool mayBeEmpty)
    {
        static const char* const samples[] = { "PARAM", "id", "value", "freq", "q", "x", "\xc3\xa9", "\xc3", "\xff\xfe", "\xe2\x88" };
        blob.name (mayBeEmpty && chance (10) ? "" : samples[random.nextInt (juce::numElementsInArray (samples))]);
    }

    void randomBytes (int n)
    {
        while (--n >= 0)
            byte (random.nextInt (256));
    }

    void writeValue (int depth)
    {
        const int kind = random.nextInt (depth < 2 ? 11 : 10);

        auto sizeThen = [this] (int size, int marker) {
            count (chance (80) ? size : random.nextInt (20));
            byte (marker);
        };

        switch (kind)
        {
            case 0: count (0); break;
            case 1:
                sizeThen (5, 1);
                randomBytes (4);
                break;
            case 2:
                sizeThen (9, 6);
                randomBytes (8);
                break;
            case 3: sizeThen (1, 2); break;
            case 4: sizeThen (1, 3); break;
            case 5:
                sizeThen (9, 4);
                randomBytes (8);
                break;
            case 6:
            {
                const int n = random.nextInt (8);
                sizeThen (n + 1, 5);
                randomBytes (n);
                break;
            }
            case 7:
            {
                const int n = random.nextInt (8);
                sizeThen (n + 1, 8);
                randomBytes (n);
                break;
            }
            case 8:
            {
                const int n = random.nextInt (6);
                sizeThen (n + 1, chance (50) ? 0 : 9 + random.nextInt (200));
                randomBytes (n);
                break;
            }
            case 9: count (-1 - random.nextInt (5)); break;
            default:
            {
                const int n = random.nextInt (4);
                sizeThen (1, 7);
                count (n);

                for (int i = 0; i < n; ++i)
                    writeValue (depth + 1);
            }
        }
    }

    void writeNode (int depth)
    {
        text (depth > 0);

        const int numProperties = random.nextInt (4);
        count (numProperties);

        for (int i = 0; i < numProperties; ++i)
        {
            text (true);
            writeValue (0);
        }

        const int numChildren = depth < 3 ? random.nextInt (4) : 0;
        count (numChildren);

        for (int i = 0; i < numChildren; ++i)
            writeNode (depth + 1);
    }
};

/** Every prefix of the blob: what a host gives back when a project file was cut short. */
void forEachCut (const Bytes& blob, const std::function<void (const Bytes&)>& use)
{
    for (size_t length = 0; length < blob.size(); ++length)
        use (Bytes (blob.begin(), blob.begin() + static_cast<std::ptrdiff_t> (length)));
}

Bytes mutated (Bytes blob, juce::Random& random)
{
    for (int i = 1 + random.nextInt (3); --i >= 0 && ! blob.empty();)
    {
        const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (blob.size())));
        const auto where = blob.begin() + static_cast<std::ptrdiff_t> (at);

        switch (random.nextInt (4))
        {
            case 0: blob[at] = static_cast<juce::uint8> (random.nextInt (256)); break;
            case 1: blob[at] ^= static_cast<juce::uint8> (1 << random.nextInt (8)); break;
            case 2: blob.erase (where); break;
            default: blob.insert (where, static_cast<juce::uint8> (random.nextInt (256))); break;
        }
    }

    return blob;
}
} // namespace

//==============================================================================
TEST (StateBlobReader, MatchesTheFrameworkOnWrittenTreesAndEveryCutOfThem)
{
    TreeGenerator generator (1);
    juce::Random random (2);
    Comparison compare;

    for (int i = 0; i < 150; ++i)
    {
        const auto blob = bytesOf (generator.makeTree());
        compare (blob);
        forEachCut (blob, std::ref (compare));

        for (int m = 0; m < 40; ++m)
            compare (mutated (blob, random));
    }

    EXPECT_GT (compare.compared, 10 * compare.skipped);
}

TEST (StateBlobReader, MatchesTheFrameworkOnStreamsItsWriterNeverMakes)
{
    QuirkyBlobGenerator generator (3);
    juce::Random random (4);
    Comparison compare;

    for (int i = 0; i < 1500; ++i)
    {
        const auto blob = generator.makeBlob();
        compare (blob);
        forEachCut (blob, std::ref (compare));

        for (int m = 0; m < 10; ++m)
            compare (mutated (blob, random));
    }

    EXPECT_GT (compare.compared, 2 * compare.skipped);
}

//==============================================================================
namespace
{
constexpr int huge = std::numeric_limits<int>::max();

int depthOf (const juce::ValueTree& tree)
{
    int depth = 0;

    for (auto t = tree; t.isValid(); t = t.getNumChildren() > 0 ? t.getChild (0) : juce::ValueTree())
        ++depth;

    return depth;
}

int arrayDepthOf (const juce::var& value)
{
    int depth = 0;

    for (auto v = value; v.isArray(); v = v.getArray()->isEmpty() ? juce::var() : v[0])
        ++depth;

    return depth;
}
} // namespace

// Each of these would make the framework's reader reserve gigabytes, spin two billion times, or
// recurse until the stack runs out. Under the sanitizer build an oversized allocation aborts.
TEST (StateBlobReader, ForgedCountsYieldWhatTheBytesHold)
{
    {
        SCOPED_TRACE ("a property count far beyond the bytes");
        const auto tree = ourRead (ValueTreeBytes().name ("ROOT").count (huge).name ("a").count (5).raw ({ 1, 7, 0, 0, 0 }).bytes());
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getNumProperties(), 1);
        EXPECT_EQ (static_cast<int> (tree["a"]), 7);
        EXPECT_EQ (tree.getNumChildren(), 0);
    }
    {
        SCOPED_TRACE ("a child count far beyond the bytes");
        const auto tree = ourRead (ValueTreeBytes().name ("ROOT").count (0).count (huge).repeat (3, [] (ValueTreeBytes& f) { f.name ("KID").count (0).count (huge); }).bytes());
        ASSERT_TRUE (tree.isValid());
        // The first kid claims the next two as its own children, the second the third.
        EXPECT_EQ (tree.getNumChildren(), 1);
        EXPECT_EQ (depthOf (tree), 4);
    }
    {
        SCOPED_TRACE ("binary and string sizes far beyond the bytes");
        const auto tree = ourRead (ValueTreeBytes().name ("ROOT").count (2).name ("bin").count (huge).raw ({ 8, 0xAA, 0xBB }).bytes());
        ASSERT_TRUE (tree.isValid());
        ASSERT_NE (tree["bin"].getBinaryData(), nullptr);
        EXPECT_EQ (tree["bin"].getBinaryData()->getSize(), 2u);

        const auto text = ourRead (ValueTreeBytes().name ("ROOT").count (1).name ("s").count (huge).raw ({ 5, 'h', 'i' }).bytes());
        EXPECT_EQ (text["s"].toString(), "hi");
    }
    {
        SCOPED_TRACE ("an array count far beyond the bytes");
        const auto blob = ValueTreeBytes().name ("ROOT").count (1).name ("a").count (1).raw ({ 7 }).count (huge).count (5).raw ({ 1, 3, 0, 0, 0 }).bytes();
        const auto tree = ourRead (blob);
        ASSERT_TRUE (tree["a"].isArray());
        const auto& elements = *tree["a"].getArray();
        EXPECT_EQ (static_cast<int> (elements[0]), 3);
        // Past the end the elements read as empty values, no more of them than the blob has bytes.
        EXPECT_EQ (elements.size(), 1 + static_cast<int> (blob.size()));
        EXPECT_TRUE (elements[1].isVoid());
    }
    {
        SCOPED_TRACE ("nested arrays that each claim everything");
        ValueTreeBytes forge;
        forge.name ("ROOT").count (1).name ("a");
        forge.repeat (StateBlob::maxNestingDepth - 2, [] (ValueTreeBytes& f) { f.count (1).raw ({ 7 }).count (huge); });
        const auto tree = ourRead (forge.bytes());

        int total = 0;
        std::function<void (const juce::var&)> countElements = [&] (const juce::var& v) {
            if (auto* elements = v.getArray())
                for (auto& e : *elements)
                {
                    ++total;
                    countElements (e);
                }
        };
        countElements (tree["a"]);
        EXPECT_LE (total, 2 * static_cast<int> (forge.size()));
    }
    {
        SCOPED_TRACE ("the most negative count");
        const auto tree = ourRead (ValueTreeBytes().name ("ROOT").raw ({ 0x84, 0, 0, 0, 0x80 }).name ("a").count (0).count (0).bytes());
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getNumProperties(), 0);
        EXPECT_EQ (tree.getNumChildren(), 0);
    }
}

TEST (StateBlobReader, NestingBeyondTheLimitIsRefusedNotRecursedInto)
{
    auto nestedNodes = [] (int levels) {
        ValueTreeBytes forge;
        forge.repeat (levels - 1, [] (ValueTreeBytes& f) { f.name ("N").count (0).count (1); });
        forge.name ("N").count (0).count (0);
        return forge.bytes();
    };

    EXPECT_EQ (depthOf (ourRead (nestedNodes (StateBlob::maxNestingDepth))), StateBlob::maxNestingDepth);
    EXPECT_FALSE (ourRead (nestedNodes (StateBlob::maxNestingDepth + 1)).isValid());
    EXPECT_FALSE (ourRead (nestedNodes (200000)).isValid());

    auto nestedArrays = [] (int levels) {
        ValueTreeBytes forge;
        forge.name ("ROOT").count (1).name ("a");
        forge.repeat (levels, [] (ValueTreeBytes& f) { f.count (1).raw ({ 7 }).count (1); });
        forge.count (0);
        return forge.bytes();
    };

    // The root is one level, so its property may hold arrays nested one level less.
    EXPECT_EQ (arrayDepthOf (ourRead (nestedArrays (StateBlob::maxNestingDepth - 1))["a"]), StateBlob::maxNestingDepth - 1);
    EXPECT_FALSE (ourRead (nestedArrays (StateBlob::maxNestingDepth)).isValid());
    EXPECT_FALSE (ourRead (nestedArrays (200000)).isValid());
}

TEST (StateBlobReader, MoreDistinctNamesThanAnyStateHoldsAreRefused)
{
    auto withNames = [] (int numProperties, int repeats) {
        ValueTreeBytes forge;
        forge.name ("ROOT").count (numProperties * repeats);

        for (int r = 0; r < repeats; ++r)
            for (int i = 0; i < numProperties; ++i)
                forge.name (("n" + std::to_string (i)).c_str()).count (0);

        return forge.count (0).bytes();
    };

    // The root's type is one of the names.
    const auto most = static_cast<int> (StateBlob::maxDistinctNames) - 1;
    EXPECT_EQ (ourRead (withNames (most, 3)).getNumProperties(), most);
    EXPECT_FALSE (ourRead (withNames (most + 1, 1)).isValid());
    EXPECT_FALSE (ourRead (withNames (140000, 1)).isValid());
}

TEST (StateBlobReader, ARepeatedNameWithEmptyBinariesTakesTheLaterValueInPlace)
{
    // The framework compares each value with the one it replaces, with memcmp on null pointers
    // for two empty binaries (the sanitizer build aborts on it), also inside arrays.
    auto emptyBinary = [] (ValueTreeBytes& f) { f.count (1).raw ({ 8 }); };
    auto arrayOfEmptyBinary = [&] (ValueTreeBytes& f) { f.count (1).raw ({ 7 }).count (1); emptyBinary (f); };

    ValueTreeBytes forge;
    forge.name ("ROOT").count (5);
    forge.name ("a");
    emptyBinary (forge);
    forge.name ("b").count (5).raw ({ 1, 2, 0, 0, 0 });
    forge.name ("a");
    emptyBinary (forge);
    forge.name ("a");
    arrayOfEmptyBinary (forge);
    forge.name ("a");
    arrayOfEmptyBinary (forge);
    const auto tree = ourRead (forge.count (0).bytes());

    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "a");
    ASSERT_TRUE (tree["a"].isArray());
    ASSERT_NE (tree["a"][0].getBinaryData(), nullptr);
    EXPECT_TRUE (tree["a"][0].getBinaryData()->isEmpty());
}

TEST (StateBlobReader, NamesThatAreNotUtf8AreDecodedSoTheySurviveTheNextSave)
{
    // A lone lead byte (its character reads as the end of the text) and an overlong "A".
    const auto tree = ourRead (ValueTreeBytes().name ("ROOT").count (2).name ("8\xc0").count (5).raw ({ 1, 7, 0, 0, 0 }).name ("x").count (5).raw ({ 1, 8, 0, 0, 0 }).count (1).name ("\xc1\x81").count (0).count (0).bytes());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (static_cast<int> (tree["8"]), 7);
    EXPECT_EQ (static_cast<int> (tree["x"]), 8);
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "A");

    // Saved and loaded again, it is the same tree.
    const auto saved = bytesOf (tree);
    EXPECT_EQ (bytesOf (ourRead (saved)), saved);

    // A root type the fuzzer found: converting it with the framework's toUTF32 wrote past the
    // end of the buffer (seen in the sanitizer build).
    const auto found = ourRead ({ 0x50, 0x41, 0x50, 0x32, 0x52, 0xc1, 0xb2, 0x41, 0xc4, 0xba, 0xab, 0xba, 0xad, 0xec, 0x50, 0x00, 0x41 });
    ASSERT_TRUE (found.isValid());
    EXPECT_EQ (bytesOf (ourRead (bytesOf (found))), bytesOf (found));
}
