#pragma once

#include <cstring>

/** True when both hold the same bytes: for numbers, the same bits, so 0 and -0 differ and a NaN
    matches only a NaN of the same pattern. */
template <typename T>
bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
