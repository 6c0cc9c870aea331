#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

/** The largest magnitude among numSamples samples, 0 for none. A sample that is not a number is
    passed over, as std::max (peak, |x|) passes it over. */
inline float peakMagnitude (const float* samples, int numSamples) noexcept
{
    auto peak = 0.0f;
    auto i = 0;

#if defined(__SSE2__) || defined(_M_X64)
    // Four running peaks keep the maximum unit busy. MAXPS returns its second operand when either
    // is NaN: with the running peak second, a NaN sample leaves it as it was.
    const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto a = _mm_setzero_ps(), b = a, c = a, d = a;

    for (; i + 16 <= numSamples; i += 16)
    {
        a = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + i), magnitudeBits), a);
        b = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + i + 4), magnitudeBits), b);
        c = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + i + 8), magnitudeBits), c);
        d = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (samples + i + 12), magnitudeBits), d);
    }

    a = _mm_max_ps (_mm_max_ps (a, b), _mm_max_ps (c, d));
    a = _mm_max_ps (a, _mm_movehl_ps (a, a));
    a = _mm_max_ss (a, _mm_shuffle_ps (a, a, 1));
    peak = _mm_cvtss_f32 (a);
#endif

    for (; i < numSamples; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}

/** The peak magnitude of a block for the level taps: the largest absolute sample over every
    channel of the buffer, 0 for a buffer of no samples, and 0 without reading a sample when the
    buffer is flagged as clear (its owner knows it holds silence). */
inline float measurePeak (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.hasBeenCleared())
        return 0.0f;

    auto peak = 0.0f;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, peakMagnitude (buffer.getReadPointer (c), buffer.getNumSamples()));

    return peak;
}
