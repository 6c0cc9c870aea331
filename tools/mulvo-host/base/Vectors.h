#pragma once

#include <cstring>

namespace zel::host
{
/** GCC's and Clang's portable vectors: SSE on x86-64, NEON on arm64. Their element-wise
    arithmetic is the scalar IEEE arithmetic, a few values at once (the build never fuses a
    multiplication into an addition), so a loop written with them rounds as its scalar form
    would, on every machine. Written plainly, a loop that keeps a few running sums is taken
    apart by the compiler, which then adds each lane's products one by one. */
using FourFloats = float __attribute__ ((vector_size (4 * sizeof (float))));
using TwoDoubles = double __attribute__ ((vector_size (2 * sizeof (double))));

/** (a, b, c, d) as (b, a, d, c): each complex value of a pair with its parts swapped. */
inline FourFloats swappedPairs (FourFloats v) noexcept
{
    return __builtin_shufflevector (v, v, 1, 0, 3, 2);
}

/** The values at `from` (no alignment needed) as one vector. */
template <typename Vector, typename Value>
Vector loadVector (const Value* from) noexcept
{
    Vector v;
    std::memcpy (&v, from, sizeof (v));
    return v;
}

template <typename Vector, typename Value>
void storeVector (Value* to, Vector v) noexcept
{
    std::memcpy (to, &v, sizeof (v));
}
} // namespace zel::host
