#pragma once

namespace zel::host
{
/** GCC's and Clang's portable vectors: SSE on x86-64, NEON on arm64. Their element-wise
    arithmetic is the scalar IEEE arithmetic, a few values at once (the build never fuses a
    multiplication into an addition), so a loop written with them gives its scalar form's bits. */
using FourFloats = float __attribute__ ((vector_size (4 * sizeof (float))));
using TwoDoubles = double __attribute__ ((vector_size (2 * sizeof (double))));
} // namespace zel::host
