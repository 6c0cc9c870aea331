#pragma once

#include "Biquad.h"

#include <cmath>
#include <cstring>

namespace HumFilterDesign
{
constexpr double twoPi = 6.283185307179586;

/** A harmonic at or above this fraction of the sample rate is not cut. */
constexpr double guardRatio = 0.45;

/** Where a stage above the guard is parked: a unity section there passes every sample unchanged. */
constexpr double parkingFrequency = 1000.0;

/** How many stages run for a raw "harmonics" value: rounded half up, the sum taken in float as
    the parameter is one, and held to 1 to 8. The parameter itself only holds whole numbers; a
    host that writes a fraction (or anything else) still gets a count the bank has. */
inline int stageCount (float rawHarmonics) noexcept
{
    const auto rounded = rawHarmonics + 0.5f;

    if (! (rounded >= 2.0f))
        return 1;

    if (rounded >= 8.0f)
        return 8;

    return static_cast<int> (rounded);
}

/** Linear amplitude of a cut of depthDb decibels: 10^(depth / -40), below 1 for a cut. */
inline double cutAmplitude (double depthDb) noexcept
{
    return std::pow (10.0, depthDb / -40.0);
}

/** RBJ cookbook peaking section at frequencyHz with amplitude A (A = 1: unity). Leaves the
    section's state alone. */
inline void designPeak (Biquad& section, double frequencyHz, double sampleRate, double A, double q) noexcept
{
    const auto w0 = (frequencyHz * twoPi) / sampleRate;
    const auto alpha = std::sin (w0) / (2.0 * q);
    const auto a0 = 1.0 + alpha / A;
    const auto cosTerm = (-2.0 * std::cos (w0)) / a0;

    section.b0 = (1.0 + alpha * A) / a0;
    section.b1 = cosTerm;
    section.b2 = (1.0 - alpha * A) / a0;
    section.a1 = cosTerm;
    section.a2 = (1.0 - alpha / A) / a0;
}

/** Everything the design of a block depends on. */
struct Inputs
{
    float freq = 0.0f, depth = 0.0f, q = 0.0f;
    int stages = 0;
    double sampleRate = 0.0;
};

/** True when both give the same design: every value has the same bits (so 0 and -0 differ, and
    a NaN never matches anything but itself). */
inline bool sameDesign (const Inputs& a, const Inputs& b) noexcept
{
    const auto same = [] (const auto& x, const auto& y) { return std::memcmp (&x, &y, sizeof (x)) == 0; };
    return same (a.freq, b.freq) && same (a.depth, b.depth) && same (a.q, b.q) && a.stages == b.stages
        && same (a.sampleRate, b.sampleRate);
}

inline void copyCoefficients (const Biquad& from, Biquad& to) noexcept
{
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
}
} // namespace HumFilterDesign
