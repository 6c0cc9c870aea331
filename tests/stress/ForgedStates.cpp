/*
 * Builds byte blobs shaped like a serialised juce::ValueTree but with content that a reader of
 * that format should not rely on. Most builders write a root name, a property count and a child
 * count by hand, and put the lie into one count, length or value. makeAll pairs each blob with a
 * description, and all() keeps that list for the rest of the run. The remaining two functions
 * start from a state the caller supplies and return a shortened or damaged copy.
 */
#include "ForgedStates.h"

#include "plugin/ParameterIds.h"
#include "tests/support/DocumentedBlob.h"
#include "tests/support/ValueTreeBytes.h"

#include <limits>

namespace ForgedStates
{
namespace
{
constexpr int hugeCount = std::numeric_limits<int>::max();
// A reader that recurses once per level would need this many nested calls.
constexpr int deepNesting = 100000;

using Marker = ValueTreeBytes::Marker;

juce::MemoryBlock blockOf (const ValueTreeBytes& w)
{
    return { w.bytes().data(), w.size() };
}

juce::MemoryBlock withValues (const ParameterValues& values)
{
    const auto blob = documentedBlob (values);
    return { blob.data(), blob.size() };
}

// Only one child follows the claimed 2147483647, so a reader must neither reserve room by the
// count nor loop on past the end of the data.
juce::MemoryBlock hugeChildCount()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (hugeCount).param (Params::ids::freq, 60.0);
    return blockOf (w);
}

juce::MemoryBlock hugePropertyCount()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (hugeCount).number ("x", 1.0);
    return blockOf (w);
}

// The root's own counts are in order, so a reader gets as far as the child before it meets -3 as a
// property count.
juce::MemoryBlock negativeCounts()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (1).name ("PARAM").count (-3).text ("id", Params::ids::freq);
    return blockOf (w);
}

juce::MemoryBlock countLongerThanFourBytes()
{
    ValueTreeBytes w;
    // A compressed int opens with a byte that says how many bytes follow; 5 is one more than a
    // 32-bit int can fill.
    w.name ("PARAMETERS").raw ({ 0x05, 0xff, 0xff, 0xff, 0xff, 0xff }).count (0);
    return blockOf (w);
}

juce::MemoryBlock hugeTextLength()
{
    ValueTreeBytes w;
    // A value is stored as a byte count, a type marker and then the payload, so hugeCount stands
    // here as the length of the id's text, with only a few bytes behind it.
    w.name ("PARAMETERS").count (0).count (1).name ("PARAM").count (1).name ("id").count (hugeCount).marker (Marker::text).text ("f", "r");
    return blockOf (w);
}

juce::MemoryBlock hugeBinaryValue()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (1).name ("PARAM").count (2).text ("id", Params::ids::freq).name ("value").count (hugeCount).marker (Marker::binary).raw ({ 1, 2 });
    return blockOf (w);
}

juce::MemoryBlock hugeArrayValue()
{
    ValueTreeBytes w;
    // The byte count of 2 is small; the lie is the element count after the array marker.
    w.name ("PARAMETERS").count (0).count (1).name ("PARAM").count (2).text ("id", Params::ids::freq).name ("value").count (2).marker (Marker::array).count (hugeCount).count (0);
    return blockOf (w);
}

juce::MemoryBlock deeplyNestedChildren()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (1);

    // Each pass opens a node with no properties and one child, which the next pass supplies.
    // Children come last in a node, so no level needs closing bytes afterwards.
    for (int i = 0; i < deepNesting; ++i)
        w.name ("PARAM").count (0).count (1);

    w.param (Params::ids::freq, 60.0);
    return blockOf (w);
}

juce::MemoryBlock deeplyNestedArrays()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (1).name ("PARAM").count (2).text ("id", Params::ids::freq).name ("value");

    // Each level claims one element; the byte counts in front of arrays are not checked by readers.
    for (int i = 0; i < deepNesting; ++i)
        w.count (2).marker (Marker::array).count (1);

    // The innermost element is honest: 9 bytes are one marker and an eight-byte double. The final
    // 0 is the child count of the PARAM node.
    w.count (9).marker (Marker::float64).rawDouble (60.0).count (0);
    return blockOf (w);
}

// Counts and lengths are consistent here, so a reader reaches the conversion of each value instead
// of stopping at the structure. The int64 entry, for one, has the right size but carries the bits
// of a double.
juce::MemoryBlock valuesOfTheWrongType()
{
    ValueTreeBytes w;
    w.name ("PARAMETERS").count (0).count (5);
    w.name ("PARAM").count (2).text ("id", Params::ids::freq).text ("value", "fifty").count (0);
    w.name ("PARAM").count (2).text ("id", Params::ids::harmonics).name ("value").count (1).marker (Marker::boolTrue).count (0);
    w.name ("PARAM").count (2).text ("id", Params::ids::depth).name ("value").count (9).marker (Marker::int64).rawDouble (1.0e300).count (0);
    w.name ("PARAM").count (2).text ("id", Params::ids::q).name ("value").count (3).marker (Marker::binary).raw ({ 0xff, 0x7f }).count (0);
    w.name ("PARAM").count (2).number ("id", 4.0).number ("value", 1.0).count (0);
    return blockOf (w);
}

juce::MemoryBlock foreignRootAndDuplicates()
{
    ValueTreeBytes w;
    w.name ("SOMETHING_ELSE").count (1).text ("version", "99").count (4).param (Params::ids::freq, 61.0).param (Params::ids::freq, 47.0).param ("nonsense", 3.0).name ("OTHER").count (2).text ("id", Params::ids::depth).number ("value", 10.0).count (0);
    return blockOf (w);
}

std::vector<Forgery> makeAll()
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    constexpr auto subnormal = std::numeric_limits<double>::denorm_min();

    std::vector<Forgery> forgeries;
    forgeries.push_back ({ "values that are not numbers or infinite", withValues ({ nan, inf, -inf, nan, nan }) });
    // 1.0e300 is too large for a float, and 1.0e-300 is a normal double but too small for one, so
    // narrowing is tried at both ends.
    forgeries.push_back ({ "values far out of range, subnormal, negative zero", withValues ({ 1.0e300, -1.0e300, subnormal, -0.0, 1.0e-300 }) });
    forgeries.push_back ({ "values of the wrong type", valuesOfTheWrongType() });
    forgeries.push_back ({ "foreign root type, duplicate and unknown children", foreignRootAndDuplicates() });
    forgeries.push_back ({ "child count of 2^31 - 1", hugeChildCount() });
    forgeries.push_back ({ "property count of 2^31 - 1", hugePropertyCount() });
    forgeries.push_back ({ "negative property count", negativeCounts() });
    forgeries.push_back ({ "count longer than four bytes", countLongerThanFourBytes() });
    forgeries.push_back ({ "text length of 2^31 - 1", hugeTextLength() });
    forgeries.push_back ({ "binary value of 2^31 - 1 bytes", hugeBinaryValue() });
    forgeries.push_back ({ "array value of 2^31 - 1 elements", hugeArrayValue() });
    forgeries.push_back ({ "children nested 100000 deep", deeplyNestedChildren() });
    forgeries.push_back ({ "arrays nested 100000 deep", deeplyNestedArrays() });
    return forgeries;
}
} // namespace

const std::vector<Forgery>& all()
{
    // Initialised on the first call, so references into the list stay valid between calls.
    static const auto forgeries = makeAll();
    return forgeries;
}

juce::MemoryBlock cutShort (const juce::MemoryBlock& saved, size_t length)
{
    // A length beyond the end is clamped and gives the whole state; a length of 0 gives an empty
    // block.
    return { saved.getData(), juce::jmin (length, saved.getSize()) };
}

juce::MemoryBlock withDamagedBytes (const juce::MemoryBlock& saved, std::mt19937& random)
{
    auto damaged = saved;

    // There is no byte to replace, and the modulo below would divide by zero.
    if (damaged.getSize() == 0)
        return damaged;

    // One to eight writes at positions that may repeat, so fewer bytes than writes can end up
    // changed.
    for (auto n = 1 + random() % 8; n > 0; --n)
        damaged[static_cast<int> (random() % damaged.getSize())] = static_cast<char> (random());

    return damaged;
}
} // namespace ForgedStates
