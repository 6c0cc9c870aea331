#pragma once

#include "Biquad.h"

#include <cmath>

namespace HumFilterDesign
{
constexpr double twoPi = 6.283185307179586;

/** A harmonic at or above this fraction of the sample rate is not cut. */
constexpr double guardRatio = 0.45;

/** Where a stage above the guard is parked: a unity section there passes every sample unchanged. */
constexpr double parkingFrequency = 1000.0;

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
} // namespace HumFilterDesign
