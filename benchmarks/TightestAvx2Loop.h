#pragma once

#include "plugin/FilterBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <immintrin.h>
#include <utility>

#define ZEL_BENCHMARK_AVX2 __attribute__ ((target ("avx2")))
#define ZEL_BENCHMARK_AVX2_STEP __attribute__ ((target ("avx2"), always_inline)) inline

/** The fastest AVX2 loop we could write for the processor's exact bits, with everything the
    processor decides per block fixed in advance: eight stages, stereo, coefficients packed once
    and the state kept packed between blocks, so a block pays nothing but its frames and the
    filling and draining of the stage pipeline.

    Register r holds stage r in lanes 0 and 1 (channels 0 and 1) and stage r + 4 in lanes 2 and 3.
    Stage s works on frame t - lag * s at step t: register r takes register r - 1's output of lag
    steps before, and register 0 takes the new frame and, for stage 4, stage 3's output of lag
    steps before. A lag of one step was a third slower: the processor could not overlap the
    conversions between stages with the other registers' work. Blocks must be longer than the
    latency. Only call it where the CPU has AVX2. */
class TightestAvx2Loop
{
public:
    static constexpr int lag = 3;
    static constexpr int latency = 7 * lag;

    ZEL_BENCHMARK_AVX2 explicit TightestAvx2Loop (const FilterBank& bank) noexcept
    {
        for (size_t r = 0; r < 4; ++r)
        {
            const auto& low = bank[r][0];
            const auto& high = bank[r + 4][0];
            c[r] = { _mm256_setr_pd (low.b0, low.b0, high.b0, high.b0), _mm256_setr_pd (low.b1, low.b1, high.b1, high.b1),
                     _mm256_setr_pd (low.b2, low.b2, high.b2, high.b2), _mm256_setr_pd (low.a1, low.a1, high.a1, high.a1),
                     _mm256_setr_pd (low.a2, low.a2, high.a2, high.a2) };
            z1[r] = z2[r] = _mm256_setzero_pd();
        }
    }

    ZEL_BENCHMARK_AVX2 void process (float* left, float* right, int numFrames) noexcept
    {
        juce::ScopedNoDenormals noDenormals;

        State s { { z1[0], z1[1], z1[2], z1[3] }, { z2[0], z2[1], z2[2], z2[3] }, {} };

        for (auto& step : s.history)
            for (auto& output : step)
                output = _mm_setzero_ps();

        fill (s, left, right, std::make_index_sequence<latency>());

        for (int t = latency; t < numFrames; ++t)
        {
            step<all, all, all, all> (s, t, frameAt (left, right, t));
            write (left, right, t - latency, s.history[t & 3][3]);
        }

        drain (s, left, right, numFrames, std::make_index_sequence<latency>());

        for (size_t r = 0; r < 4; ++r)
        {
            z1[r] = s.z1[r];
            z2[r] = s.z2[r];
        }
    }

private:
    struct Coefficients
    {
        __m256d b0, b1, b2, a1, a2;
    };

    struct State
    {
        __m256d z1[4], z2[4];
        __m128 history[4][4];
    };

    static constexpr int all = 0xf;

    Coefficients c[4];
    __m256d z1[4], z2[4];

    /** Lanes of register r that work at fill step t (or, draining, t steps after the last frame). */
    static constexpr int filling (int t, int r) { return (t >= lag * r ? 0x3 : 0) | (t >= lag * (r + 4) ? 0xc : 0); }
    static constexpr int draining (int t, int r) { return (t < lag * r ? 0x3 : 0) | (t < lag * (r + 4) ? 0xc : 0); }

    ZEL_BENCHMARK_AVX2_STEP static __m128 frameAt (const float* left, const float* right, int t) noexcept
    {
        return _mm_unpacklo_ps (_mm_load_ss (left + t), _mm_load_ss (right + t));
    }

    ZEL_BENCHMARK_AVX2_STEP static void write (float* left, float* right, int frame, __m128 y) noexcept
    {
        _mm_store_ss (left + frame, _mm_movehl_ps (y, y));
        _mm_store_ss (right + frame, _mm_shuffle_ps (y, y, 3));
    }

    template <int lanes>
    ZEL_BENCHMARK_AVX2_STEP void section (size_t r, State& s, int t, __m128 input) const noexcept
    {
        if constexpr (lanes != 0)
        {
            const auto x = _mm256_cvtps_pd (input);
            const auto y = _mm256_add_pd (_mm256_mul_pd (c[r].b0, x), s.z1[r]);
            const auto nextZ1 = _mm256_add_pd (_mm256_sub_pd (_mm256_mul_pd (c[r].b1, x), _mm256_mul_pd (c[r].a1, y)), s.z2[r]);
            const auto nextZ2 = _mm256_sub_pd (_mm256_mul_pd (c[r].b2, x), _mm256_mul_pd (c[r].a2, y));
            s.z1[r] = lanes == all ? nextZ1 : _mm256_blend_pd (s.z1[r], nextZ1, lanes);
            s.z2[r] = lanes == all ? nextZ2 : _mm256_blend_pd (s.z2[r], nextZ2, lanes);
            s.history[t & 3][r] = _mm256_cvtpd_ps (y);
        }
    }

    template <int lanes0, int lanes1, int lanes2, int lanes3>
    ZEL_BENCHMARK_AVX2_STEP void step (State& s, int t, __m128 frame) const noexcept
    {
        const auto& before = s.history[(t + 4 - lag) & 3];
        section<lanes3> (3, s, t, before[2]);
        section<lanes2> (2, s, t, before[1]);
        section<lanes1> (1, s, t, before[0]);
        section<lanes0> (0, s, t, _mm_movelh_ps (frame, before[3]));
    }

    template <size_t... t>
    ZEL_BENCHMARK_AVX2 void fill (State& s, const float* left, const float* right, std::index_sequence<t...>) const noexcept
    {
        constexpr auto n = [] (size_t i) { return static_cast<int> (i); };
        (step<filling (n (t), 0), filling (n (t), 1), filling (n (t), 2), filling (n (t), 3)> (s, n (t), frameAt (left, right, n (t))), ...);
    }

    template <size_t... t>
    ZEL_BENCHMARK_AVX2 void drain (State& s, float* left, float* right, int numFrames, std::index_sequence<t...>) const noexcept
    {
        constexpr auto n = [] (size_t i) { return static_cast<int> (i); };
        ((step<draining (n (t), 0), draining (n (t), 1), draining (n (t), 2), draining (n (t), 3)> (s, numFrames + n (t), _mm_setzero_ps()),
          write (left, right, numFrames + n (t) - latency, s.history[(numFrames + n (t)) & 3][3])),
         ...);
    }
};
