#pragma once

#include "plugin/FilterBank.h"
#include "plugin/HumFilterDesign.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <emmintrin.h>
#include <utility>
#include <vector>

/** The same eight cuts (50 Hz to 400 Hz, 24 dB, Q 20 at 48 kHz) in double precision, as the
    processor designs them for its default settings with eight harmonics. */
inline FilterBank designEightCuts (double sampleRate)
{
    FilterBank bank {};
    const auto A = HumFilterDesign::cutAmplitude (24.0);

    for (size_t s = 0; s < bank.size(); ++s)
    {
        HumFilterDesign::designPeak (bank[s][0], 50.0 * static_cast<double> (s + 1), sampleRate, A, 20.0);
        HumFilterDesign::copyCoefficients (bank[s][0], bank[s][1]);
    }

    return bank;
}

//==============================================================================
/** What a JUCE developer would write: one juce::dsp::IIR::Filter<float> per stage and channel
    (through ProcessorDuplicator), redesigned every block into the filters' own coefficient
    objects (no allocation), run stage by stage over the block. Float arithmetic, so its bits
    differ; it does the same cuts on the same audio. */
class JuceDspCascade
{
public:
    JuceDspCascade (double sampleRate, int blockSize)
        : rate (sampleRate)
    {
        const juce::dsp::ProcessSpec stereoBlocks { sampleRate, static_cast<juce::uint32> (blockSize), 2 };

        for (auto& stage : stages)
        {
            stage.state = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
            stage.prepare (stereoBlocks);
        }
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto design = designEightCuts (rate);

        for (size_t s = 0; s < stages.size(); ++s)
        {
            auto* c = stages[s].state->getRawCoefficients();
            const auto& section = design[s][0];
            c[0] = static_cast<float> (section.b0);
            c[1] = static_cast<float> (section.b1);
            c[2] = static_cast<float> (section.b2);
            c[3] = static_cast<float> (section.a1);
            c[4] = static_cast<float> (section.a2);
        }

        juce::dsp::AudioBlock<float> block (buffer);

        for (auto& stage : stages)
            stage.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

private:
    using Stage = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;
    std::array<Stage, 8> stages;
    double rate;
};

//==============================================================================
/** The fastest loop we could write for the processor's exact bits, with everything the
    processor decides per block fixed in advance: eight stages, stereo, coefficients designed
    once, the whole block interleaved as float pairs and run in two skewed passes of four
    stages (stage s on frame t - s). One pass of all eight was slower: their sixteen state
    registers do not fit. Blocks are a multiple of four frames. */
class TightestLoop
{
public:
    TightestLoop (double sampleRate, int maxBlockSize)
        : frames (static_cast<size_t> (maxBlockSize))
    {
        const auto bank = designEightCuts (sampleRate);

        for (size_t s = 0; s < 8; ++s)
        {
            const auto& b = bank[s][0];
            coefficients[s] = { _mm_set1_pd (b.b0), _mm_set1_pd (b.b1), _mm_set1_pd (b.b2), _mm_set1_pd (b.a1), _mm_set1_pd (b.a2) };
            z1[s] = z2[s] = _mm_setzero_pd();
        }
    }

    void process (float* left, float* right, int numFrames) noexcept
    {
        juce::ScopedNoDenormals noDenormals;
        auto* f = frames.data();

        for (int i = 0; i < numFrames; i += 4)
        {
            const auto l = _mm_loadu_ps (left + i), r = _mm_loadu_ps (right + i);
            _mm_storeu_pd (f + i, _mm_castps_pd (_mm_unpacklo_ps (l, r)));
            _mm_storeu_pd (f + i + 2, _mm_castps_pd (_mm_unpackhi_ps (l, r)));
        }

        run<0> (f, numFrames, std::make_index_sequence<4>());
        run<4> (f, numFrames, std::make_index_sequence<4>());

        for (int i = 0; i < numFrames; i += 4)
        {
            const auto low = _mm_castpd_ps (_mm_loadu_pd (f + i)), high = _mm_castpd_ps (_mm_loadu_pd (f + i + 2));
            _mm_storeu_ps (left + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
            _mm_storeu_ps (right + i, _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
        }
    }

private:
    struct Coefficients
    {
        __m128d b0, b1, b2, a1, a2;
    };

    std::array<Coefficients, 8> coefficients;
    __m128d z1[8], z2[8];
    std::vector<double> frames;

    template <size_t s>
    void step (double* frame, __m128d& s1, __m128d& s2) const noexcept
    {
        const auto& c = coefficients[s];
        const auto x = _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (frame)));
        const auto y = _mm_add_pd (_mm_mul_pd (c.b0, x), s1);
        s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c.b1, x), _mm_mul_pd (c.a1, y)), s2);
        s2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
        _mm_store_sd (frame, _mm_castps_pd (_mm_cvtpd_ps (y)));
    }

    /** Stages first + s, skewed: stage first + s works on frame t - s at step t. */
    template <size_t first, size_t... s>
    void run (double* f, int numFrames, std::index_sequence<s...>) noexcept
    {
        __m128d s1[] { z1[first + s]... }, s2[] { z2[first + s]... };
        constexpr int depth = sizeof...(s);
        const auto inRange = [numFrames] (int frame) { return frame >= 0 && frame < numFrames; };

        for (int t = 0; t < depth - 1; ++t)
            ((inRange (t - static_cast<int> (s)) ? step<first + s> (f + t - static_cast<int> (s), s1[s], s2[s]) : void()), ...);

        for (int t = depth - 1; t < numFrames; ++t)
            (step<first + s> (f + t - static_cast<int> (s), s1[s], s2[s]), ...);

        for (int t = numFrames; t < numFrames + depth - 1; ++t)
            ((inRange (t - static_cast<int> (s)) ? step<first + s> (f + t - static_cast<int> (s), s1[s], s2[s]) : void()), ...);

        ((z1[first + s] = s1[s]), ...);
        ((z2[first + s] = s2[s]), ...);
    }
};

//==============================================================================
/** The tightest plain C++ loop (no intrinsics) for the same bits: eight stages, stereo,
    coefficients designed once, the stages skewed so sixteen independent recurrences overlap. */
class PlainScalarLoop
{
public:
    explicit PlainScalarLoop (double sampleRate)
        : bank (designEightCuts (sampleRate))
    {
    }

    void process (float* left, float* right, int numFrames) noexcept
    {
        juce::ScopedNoDenormals noDenormals;

        for (int t = 0; t < numFrames + 7; ++t)
        {
            for (int s = 0; s < 8; ++s)
            {
                const auto i = t - s;

                if (i >= 0 && i < numFrames)
                {
                    left[i] = bank[static_cast<size_t> (s)][0].processSample (left[i]);
                    right[i] = bank[static_cast<size_t> (s)][1].processSample (right[i]);
                }
            }
        }
    }

private:
    FilterBank bank;
};
