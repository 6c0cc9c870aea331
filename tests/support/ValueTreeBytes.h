#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/** Writes JUCE's binary value-tree form piece by piece, without JUCE, so that a test can write
    the form as documented or forge any piece of it.

    A node is its type, a property count, the properties, a child count and the children. A
    property is its name, the size of its value, a marker for the value's type and the value.
    Names end in a 0 byte. Counts and sizes are compressed integers: one byte holding how many
    little-endian bytes follow (0x80 added for a negative number), then those bytes. */
class ValueTreeBytes
{
public:
    using Bytes = std::vector<std::uint8_t>;

    /** The markers of a property value's type. */
    enum class Marker : std::uint8_t
    {
        int32 = 1,
        boolTrue = 2,
        boolFalse = 3,
        float64 = 4,
        text = 5,
        int64 = 6,
        array = 7,
        binary = 8
    };

    //==============================================================================================
    // The pieces.

    /** A node's type or a property's name, and its terminating 0. */
    ValueTreeBytes& name (std::string_view s)
    {
        written.insert (written.end(), s.begin(), s.end());
        written.push_back (0);
        return *this;
    }

    ValueTreeBytes& count (int n)
    {
        const auto negative = n < 0;
        auto magnitude = negative ? 0u - static_cast<std::uint32_t> (n) : static_cast<std::uint32_t> (n);
        std::uint8_t digits[4] {};
        std::uint8_t numDigits = 0;

        for (; magnitude != 0; magnitude >>= 8)
            digits[numDigits++] = static_cast<std::uint8_t> (magnitude & 0xff);

        written.push_back (static_cast<std::uint8_t> (numDigits | (negative ? 0x80 : 0)));
        written.insert (written.end(), digits, digits + numDigits);
        return *this;
    }

    ValueTreeBytes& marker (Marker m)
    {
        written.push_back (static_cast<std::uint8_t> (m));
        return *this;
    }

    ValueTreeBytes& raw (std::initializer_list<std::uint8_t> bytes)
    {
        written.insert (written.end(), bytes.begin(), bytes.end());
        return *this;
    }

    /** A double's eight bytes, little-endian. */
    ValueTreeBytes& rawDouble (double value)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));

        for (int i = 0; i < 8; ++i)
            written.push_back (static_cast<std::uint8_t> (bits >> (8 * i)));

        return *this;
    }

    ValueTreeBytes& append (const ValueTreeBytes& more)
    {
        written.insert (written.end(), more.written.begin(), more.written.end());
        return *this;
    }

    ValueTreeBytes& repeat (int times, const std::function<void (ValueTreeBytes&)>& part)
    {
        for (int i = 0; i < times; ++i)
            part (*this);

        return *this;
    }

    //==============================================================================================
    // Whole properties and nodes, as JUCE's writer writes them.

    ValueTreeBytes& number (std::string_view propertyName, double value)
    {
        return name (propertyName).count (9).marker (Marker::float64).rawDouble (value);
    }

    ValueTreeBytes& text (std::string_view propertyName, std::string_view value)
    {
        return name (propertyName).count (static_cast<int> (value.size()) + 2).marker (Marker::text).name (value);
    }

    ValueTreeBytes& boolean (std::string_view propertyName, bool value)
    {
        return name (propertyName).count (1).marker (value ? Marker::boolTrue : Marker::boolFalse);
    }

    /** A "PARAM" child as the plug-in saves one: its "id", its "value" and no children. */
    ValueTreeBytes& param (std::string_view id, double value)
    {
        return name ("PARAM").count (2).text ("id", id).number ("value", value).count (0);
    }

    //==============================================================================================
    const Bytes& bytes() const noexcept { return written; }
    size_t size() const noexcept { return written.size(); }

    std::string asString() const { return { written.begin(), written.end() }; }

private:
    Bytes written;
};
