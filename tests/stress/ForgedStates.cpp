#include "ForgedStates.h"

#include <limits>

namespace ForgedStates
{
namespace
{
constexpr int hugeCount = std::numeric_limits<int>::max();
constexpr int deepNesting = 100000;

// The stream form's markers for a property's value.
enum class Marker : juce::uint8
{
    boolTrue = 2,
    float64 = 4,
    text = 5,
    int64 = 6,
    array = 7,
    binary = 8
};

/** Writes JUCE's binary value-tree stream form piece by piece, so that any piece can be forged:
    a node is its type, a property count, the properties, a child count and the children. */
class StreamWriter
{
public:
    StreamWriter& type (const char* name)  { out.write (name, std::strlen (name) + 1); return *this; }
    StreamWriter& count (int n)            { out.writeCompressedInt (n); return *this; }
    StreamWriter& byte (juce::uint8 b)     { out.writeByte (static_cast<char> (b)); return *this; }

    StreamWriter& number (const char* name, double value)
    {
        return type (name).count (9).marker (Marker::float64).rawDouble (value);
    }

    StreamWriter& text (const char* name, const char* value)
    {
        const auto length = static_cast<int> (std::strlen (value));
        type (name).count (length + 2).marker (Marker::text);
        out.write (value, static_cast<size_t> (length) + 1);
        return *this;
    }

    /** A "PARAM" child with an id and a numeric value, as a save writes it. */
    StreamWriter& param (const char* id, double value)
    {
        return type ("PARAM").count (2).text ("id", id).number ("value", value).count (0);
    }

    StreamWriter& marker (Marker m)        { return byte (static_cast<juce::uint8> (m)); }
    StreamWriter& rawDouble (double value) { out.writeDouble (value); return *this; }

    juce::MemoryBlock blob() const         { return out.getMemoryBlock(); }

private:
    juce::MemoryOutputStream out;
};

juce::MemoryBlock withValues (double freq, double harmonics, double depth, double q, double bypass)
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (5)
        .param ("bypass", bypass).param ("depth", depth).param ("freq", freq)
        .param ("harmonics", harmonics).param ("q", q);
    return w.blob();
}

juce::MemoryBlock hugeChildCount()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (hugeCount).param ("freq", 60.0);
    return w.blob();
}

juce::MemoryBlock hugePropertyCount()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (hugeCount).number ("x", 1.0);
    return w.blob();
}

juce::MemoryBlock negativeCounts()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1).type ("PARAM").count (-3).text ("id", "freq");
    return w.blob();
}

juce::MemoryBlock countLongerThanFourBytes()
{
    StreamWriter w;
    w.type ("PARAMETERS").byte (0x05).byte (0xff).byte (0xff).byte (0xff).byte (0xff).byte (0xff).count (0);
    return w.blob();
}

juce::MemoryBlock hugeTextLength()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1).type ("PARAM").count (1)
        .type ("id").count (hugeCount).marker (Marker::text).text ("f", "r");
    return w.blob();
}

juce::MemoryBlock hugeBinaryValue()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1).type ("PARAM").count (2).text ("id", "freq")
        .type ("value").count (hugeCount).marker (Marker::binary).byte (1).byte (2);
    return w.blob();
}

juce::MemoryBlock hugeArrayValue()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1).type ("PARAM").count (2).text ("id", "freq")
        .type ("value").count (2).marker (Marker::array).count (hugeCount).count (0);
    return w.blob();
}

juce::MemoryBlock deeplyNestedChildren()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1);

    for (int i = 0; i < deepNesting; ++i)
        w.type ("PARAM").count (0).count (1);

    w.param ("freq", 60.0);
    return w.blob();
}

juce::MemoryBlock deeplyNestedArrays()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (1).type ("PARAM").count (2).text ("id", "freq").type ("value");

    // Each level claims one element; the byte counts in front of arrays are not checked by readers.
    for (int i = 0; i < deepNesting; ++i)
        w.count (2).marker (Marker::array).count (1);

    w.count (9).marker (Marker::float64).rawDouble (60.0).count (0);
    return w.blob();
}

juce::MemoryBlock valuesOfTheWrongType()
{
    StreamWriter w;
    w.type ("PARAMETERS").count (0).count (5);
    w.type ("PARAM").count (2).text ("id", "freq").text ("value", "fifty").count (0);
    w.type ("PARAM").count (2).text ("id", "harmonics").type ("value").count (1).marker (Marker::boolTrue).count (0);
    w.type ("PARAM").count (2).text ("id", "depth").type ("value").count (9).marker (Marker::int64).rawDouble (1.0e300).count (0);
    w.type ("PARAM").count (2).text ("id", "q").type ("value").count (3).marker (Marker::binary).byte (0xff).byte (0x7f).count (0);
    w.type ("PARAM").count (2).number ("id", 4.0).number ("value", 1.0).count (0);
    return w.blob();
}

juce::MemoryBlock foreignRootAndDuplicates()
{
    StreamWriter w;
    w.type ("SOMETHING_ELSE").count (1).text ("version", "99").count (4)
        .param ("freq", 61.0).param ("freq", 47.0).param ("nonsense", 3.0)
        .type ("OTHER").count (2).text ("id", "depth").number ("value", 10.0).count (0);
    return w.blob();
}

std::vector<Forgery> makeAll()
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();
    constexpr auto subnormal = std::numeric_limits<double>::denorm_min();

    std::vector<Forgery> forgeries;
    forgeries.push_back ({ "values that are not numbers or infinite", withValues (nan, inf, -inf, nan, nan) });
    forgeries.push_back ({ "values far out of range, subnormal, negative zero", withValues (1.0e300, -1.0e300, subnormal, -0.0, 1.0e-300) });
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
    static const auto forgeries = makeAll();
    return forgeries;
}

juce::MemoryBlock cutShort (const juce::MemoryBlock& saved, size_t length)
{
    return { saved.getData(), juce::jmin (length, saved.getSize()) };
}

juce::MemoryBlock withDamagedBytes (const juce::MemoryBlock& saved, std::mt19937& random)
{
    auto damaged = saved;

    if (damaged.getSize() == 0)
        return damaged;

    for (auto n = 1 + random() % 8; n > 0; --n)
        damaged[static_cast<int> (random() % damaged.getSize())] = static_cast<char> (random());

    return damaged;
}
} // namespace ForgedStates
