#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <utility>

/** The hum filter's arithmetic written out the plain way, formula by formula, as the oracle for
    the processor: every sample of every channel goes through every active stage in turn, in
    double precision, rounded to float between stages. It shares no code with the plug-in. */
class ReferenceHumFilter
{
public:
    struct Settings
    {
        float freq = 50.0f, harmonics = 4.0f, depth = 24.0f, q = 20.0f, bypass = 0.0f;
    };

    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, z1 = 0.0, z2 = 0.0;
    };

    Section sections[8][2];
    int activeStages = 4;

    void prepare (double newSampleRate, int outputChannels)
    {
        sampleRate = newSampleRate;
        numChannels = std::min (outputChannels, 2);

        for (auto& stage : sections)
            for (auto& section : stage)
                section.z1 = section.z2 = 0.0;
    }

    /** Filters one block in place and returns the input and output peaks. */
    std::pair<float, float> process (float* const* channels, int bufferChannels, int numSamples, const Settings& settings)
    {
        juce::ScopedNoDenormals noDenormals;

        const auto inputPeak = peak (channels, bufferChannels, numSamples);

        if (settings.bypass >= 0.5f)
            return { inputPeak, inputPeak };

        design (settings);

        const auto nc = std::min (bufferChannels, numChannels);

        for (int i = 0; i < numSamples; ++i)
        {
            for (int c = 0; c < nc; ++c)
            {
                auto x = channels[c][i];

                for (int s = 0; s < activeStages; ++s)
                    x = step (sections[s][c], x);

                channels[c][i] = x;
            }
        }

        return { inputPeak, peak (channels, bufferChannels, numSamples) };
    }

private:
    double sampleRate = 48000.0;
    int numChannels = 2;

    static float step (Section& f, float input)
    {
        const double d = input;
        const double y = f.b0 * d + f.z1;
        f.z1 = (f.b1 * d - f.a1 * y) + f.z2;
        f.z2 = f.b2 * d - f.a2 * y;
        return static_cast<float> (y);
    }

    static void designPeaking (Section& f, double frequency, double fs, double A, double q)
    {
        const double w0 = (frequency * 6.283185307179586) / fs;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha / A;
        f.b0 = (1.0 + alpha * A) / a0;
        f.b1 = (-2.0 * std::cos (w0)) / a0;
        f.b2 = (1.0 - alpha * A) / a0;
        f.a1 = (-2.0 * std::cos (w0)) / a0;
        f.a2 = (1.0 - alpha / A) / a0;
    }

    void design (const Settings& settings)
    {
        const double f0 = settings.freq;
        const double D = settings.depth;
        const double q = settings.q;

        // A NaN in any of these keeps the last design, the stage count included.
        if (std::isnan (f0) || std::isnan (D) || std::isnan (q))
            return;

        activeStages = std::clamp (static_cast<int> (settings.harmonics + 0.5f), 1, 8);

        const double A = std::pow (10.0, D / -40.0);
        const double guard = 0.45 * sampleRate;

        for (int s = 0; s < activeStages; ++s)
        {
            const double fk = (s + 1) * f0;

            for (auto& section : sections[s])
            {
                if (fk < guard)
                    designPeaking (section, fk, sampleRate, A, q);
                else
                    designPeaking (section, 1000.0, sampleRate, 1.0, q);
            }
        }
    }

    static float peak (float* const* channels, int bufferChannels, int numSamples)
    {
        float result = 0.0f;

        for (int c = 0; c < bufferChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                result = std::max (result, std::abs (channels[c][i]));

        return result;
    }
};
