#include "Kernels.h"

#if ZEL_CASCADE_SSE2
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

//==============================================================================
// Both channels of a stage share one SSE2 register: lane 0 is channel 0, lane 1 channel 1. Packed
// IEEE double multiplies, adds and conversions round each lane exactly as their scalar forms do,
// and nothing fuses a multiply with an add (the build turns contraction off, which compilers
// honour for intrinsics too), so the bits are those of Biquad::processSample.
//
// A stereo frame travels between stages as two adjacent floats, read and written as one 64-bit
// value: the rounding to float between stages is the conversion itself, not an extra step.
namespace
{
struct PackedCoefficients
{
    __m128d b0, b1, b2, a1, a2;
};

struct PackedState
{
    __m128d z1, z2;
};

/** Frames interleaved per pass: 2 KB of stack, and long enough that filling and draining the
    stage pipeline costs little. */
constexpr int framesPerChunk = 256;

/** Stages run side by side. Four independent recurrences keep the multipliers busy while each
    waits for its own previous sample, and their eight state registers still fit. */
constexpr int maxStagesPerGroup = 4;

inline __m128d pack (double channel0, double channel1) noexcept
{
    return _mm_set_pd (channel1, channel0);
}

inline void stepStage (const PackedCoefficients& c, __m128d& z1, __m128d& z2, double* frame) noexcept
{
    const auto x = _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (frame)));
    const auto y = _mm_add_pd (_mm_mul_pd (c.b0, x), z1);
    z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c.b1, x), _mm_mul_pd (c.a1, y)), z2);
    z2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
    _mm_store_sd (frame, _mm_castps_pd (_mm_cvtpd_ps (y)));
}

/** Runs a group of stages over numFrames frames, skewed: at step t stage s takes frame t - s,
    which stage s - 1 finished at step t - 1. The stages of one step do not depend on each other,
    so their chains overlap. The index sequence unrolls the group, which keeps its state in
    registers. */
template <size_t... stage>
void runSkewedGroup (const PackedCoefficients* coefficients, PackedState* state, double* frames, int numFrames,
                     std::index_sequence<stage...>) noexcept
{
    constexpr int groupSize = static_cast<int> (sizeof...(stage));

    __m128d z1[] { state[stage].z1... };
    __m128d z2[] { state[stage].z2... };

    const auto stepWhereInRange = [&] (int t) noexcept {
        ((t - static_cast<int> (stage) >= 0 && t - static_cast<int> (stage) < numFrames
              ? stepStage (coefficients[stage], z1[stage], z2[stage], frames + t - static_cast<int> (stage))
              : void()),
         ...);
    };

    const auto lastStep = numFrames + groupSize - 1;
    auto t = 0;

    // Filling the pipeline: the later stages have no frame yet.
    for (; t < groupSize - 1 && t < lastStep; ++t)
        stepWhereInRange (t);

    for (; t < numFrames; ++t)
        (stepStage (coefficients[stage], z1[stage], z2[stage], frames + t - static_cast<int> (stage)), ...);

    // Draining it: the earlier stages are done.
    for (; t < lastStep; ++t)
        stepWhereInRange (t);

    ((state[stage].z1 = z1[stage]), ...);
    ((state[stage].z2 = z2[stage]), ...);
}

void runGroup (int groupSize, const PackedCoefficients* coefficients, PackedState* state, double* frames, int numFrames) noexcept
{
    switch (groupSize)
    {
        case 1: runSkewedGroup (coefficients, state, frames, numFrames, std::make_index_sequence<1>()); break;
        case 2: runSkewedGroup (coefficients, state, frames, numFrames, std::make_index_sequence<2>()); break;
        case 3: runSkewedGroup (coefficients, state, frames, numFrames, std::make_index_sequence<3>()); break;
        case 4: runSkewedGroup (coefficients, state, frames, numFrames, std::make_index_sequence<4>()); break;
        default: break;
    }
}

void runStages (int numStages, const PackedCoefficients* coefficients, PackedState* state, double* frames, int numFrames) noexcept
{
    static_assert (FilterBankSize::stages <= 2 * maxStagesPerGroup);

    if (numStages <= maxStagesPerGroup)
    {
        runGroup (numStages, coefficients, state, frames, numFrames);
        return;
    }

    // Two groups as even as possible: a group of one would wait on its own recurrence.
    const auto firstGroup = (numStages + 1) / 2;
    runGroup (firstGroup, coefficients, state, frames, numFrames);
    runGroup (numStages - firstGroup, coefficients + firstGroup, state + firstGroup, frames, numFrames);
}

void interleave (const float* channel0, const float* channel1, double* frames, int numFrames) noexcept
{
    auto i = 0;

    for (; i + 4 <= numFrames; i += 4)
    {
        const auto first = _mm_loadu_ps (channel0 + i);
        const auto second = _mm_loadu_ps (channel1 + i);
        _mm_store_pd (frames + i, _mm_castps_pd (_mm_unpacklo_ps (first, second)));
        _mm_store_pd (frames + i + 2, _mm_castps_pd (_mm_unpackhi_ps (first, second)));
    }

    for (; i < numFrames; ++i)
    {
        const float frame[] { channel0[i], channel1[i] };
        std::memcpy (frames + i, frame, sizeof (frame));
    }
}

/** channel1 may be null: a mono pass only keeps lane 0. */
void deinterleave (const double* frames, float* channel0, float* channel1, int numFrames) noexcept
{
    auto i = 0;

    for (; i + 4 <= numFrames; i += 4)
    {
        const auto low = _mm_castpd_ps (_mm_load_pd (frames + i));
        const auto high = _mm_castpd_ps (_mm_load_pd (frames + i + 2));
        _mm_storeu_ps (channel0 + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));

        if (channel1 != nullptr)
            _mm_storeu_ps (channel1 + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
    }

    for (; i < numFrames; ++i)
    {
        float frame[2];
        std::memcpy (frame, frames + i, sizeof (frame));
        channel0[i] = frame[0];

        if (channel1 != nullptr)
            channel1[i] = frame[1];
    }
}
} // namespace

void runCascadeSse2 (FilterBank& bank, int numStages, float* const* channels, int numChannels, int numSamples) noexcept
{
    numStages = std::clamp (numStages, 0, FilterBankSize::stages);

    if (numStages == 0 || numSamples <= 0 || numChannels <= 0)
        return;

    // Mono runs channel 0 in both lanes; lane 1 is thrown away and the channel 1 sections are
    // neither read nor written.
    const auto stereo = numChannels > 1;
    const auto lane1 = stereo ? size_t { 1 } : size_t { 0 };

    PackedCoefficients coefficients[FilterBankSize::stages];
    PackedState state[FilterBankSize::stages];

    for (size_t s = 0; s < static_cast<size_t> (numStages); ++s)
    {
        const auto& first = bank[s][0];
        const auto& second = bank[s][lane1];
        coefficients[s] = { pack (first.b0, second.b0), pack (first.b1, second.b1), pack (first.b2, second.b2),
                            pack (first.a1, second.a1), pack (first.a2, second.a2) };
        state[s] = { pack (first.z1, second.z1), pack (first.z2, second.z2) };
    }

    alignas (16) double frames[framesPerChunk];
    auto* channel0 = channels[0];
    auto* channel1 = channels[lane1];

    for (auto start = 0; start < numSamples; start += framesPerChunk)
    {
        const auto numFrames = std::min (framesPerChunk, numSamples - start);
        interleave (channel0 + start, channel1 + start, frames, numFrames);
        runStages (numStages, coefficients, state, frames, numFrames);
        deinterleave (frames, channel0 + start, stereo ? channel1 + start : nullptr, numFrames);
    }

    for (size_t s = 0; s < static_cast<size_t> (numStages); ++s)
    {
        _mm_storel_pd (&bank[s][0].z1, state[s].z1);
        _mm_storel_pd (&bank[s][0].z2, state[s].z2);

        if (stereo)
        {
            _mm_storeh_pd (&bank[s][1].z1, state[s].z1);
            _mm_storeh_pd (&bank[s][1].z2, state[s].z2);
        }
    }
}

#endif
