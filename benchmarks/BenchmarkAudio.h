#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

/** The audio every variant filters: two channels of mains hum (50 Hz and its harmonics, a
    little different per channel) under noise, long enough that blocks walk through it, and a
    whole number of the largest block so they wrap cleanly. */
class BenchmarkAudio
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int numFrames = 65536;

    BenchmarkAudio()
    {
        std::mt19937 rng (2024);
        std::uniform_real_distribution<float> noise (-0.05f, 0.05f);

        for (size_t c = 0; c < 2; ++c)
        {
            channels[c].resize (numFrames);

            for (size_t i = 0; i < channels[c].size(); ++i)
            {
                double hum = 0.0;

                for (int k = 1; k <= 8; ++k)
                    hum += 0.3 / k * std::sin (6.283185307179586 * 50.0 * k * static_cast<double> (i) / sampleRate + static_cast<double> (c + 1) * k);

                channels[c][i] = static_cast<float> (hum) + noise (rng);
            }
        }
    }

    /** Copies the next numSamples frames of the first numChannels channels (1 or 2) into
        destination. */
    void copyNextBlock (float* const* destination, int numSamples, int numChannels = 2)
    {
        if (position + numSamples > numFrames)
            position = 0;

        for (size_t c = 0; c < static_cast<size_t> (numChannels); ++c)
            std::copy_n (channels[c].data() + position, numSamples, destination[c]);

        position += numSamples;
    }

private:
    std::vector<float> channels[2];
    int position = 0;
};
