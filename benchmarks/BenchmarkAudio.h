#pragma once

#include "tests/support/HumAndNoise.h"

#include <algorithm>
#include <vector>

/** The audio every variant filters: two channels of mains hum under noise (the tests' own
    generator), rendered once, long enough that blocks walk through it, and a whole number of
    the largest block so they wrap cleanly. */
class BenchmarkAudio
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int numFrames = 65536;

    BenchmarkAudio()
    {
        for (auto& channel : channels)
            channel.resize (numFrames);

        float* const pointers[] { channels[0].data(), channels[1].data() };
        HumAndNoise (2024, sampleRate).render (pointers, 2, numFrames);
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
