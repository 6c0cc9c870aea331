#pragma once

#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

/** Helpers that drive a real MulvoProcessor with real audio, the way a host does. */
namespace ProcessorAudio
{
using Channels = std::vector<std::vector<float>>;

using ProcessorState::setRaw;

/** Lays the buses out for numChannels (1 or 2) in and out, then starts playback. */
inline void prepare (MulvoProcessor& processor, double sampleRate, int numChannels, int blockSize = 512)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Runs the audio through the processor in place, in blocks of blockSize samples. */
inline void processInBlocks (MulvoProcessor& processor, Channels& audio, int blockSize)
{
    juce::MidiBuffer midi;
    std::vector<float*> pointers (audio.size());
    const auto numSamples = static_cast<int> (audio[0].size());

    for (auto start = 0; start < numSamples; start += blockSize)
    {
        for (size_t c = 0; c < audio.size(); ++c)
            pointers[c] = audio[c].data() + start;

        juce::AudioBuffer<float> block (pointers.data(), static_cast<int> (pointers.size()), std::min (blockSize, numSamples - start));
        processor.processBlock (block, midi);
    }
}

inline std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float> (std::sin (6.283185307179586 * frequency * static_cast<double> (i) / sampleRate));

    return samples;
}

inline Channels noise (int numChannels, int numSamples, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    Channels audio (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (numSamples)));

    for (auto& channel : audio)
        for (auto& sample : channel)
            sample = dist (rng);

    return audio;
}

/** Amplitude of the component at frequency over the last `count` samples: the projection on a
    complex tone, exact for a steady sine when the window holds whole periods. */
inline double amplitudeAt (const std::vector<float>& signal, double frequency, double sampleRate, int count)
{
    std::complex<double> sum;
    const auto start = signal.size() - static_cast<size_t> (count);

    for (size_t i = start; i < signal.size(); ++i)
        sum += static_cast<double> (signal[i]) * std::polar (1.0, -6.283185307179586 * frequency * static_cast<double> (i) / sampleRate);

    return 2.0 * std::abs (sum) / count;
}

/** Gain in dB of a sine at frequency through the processor (already set up), on every channel,
    measured over the last second once two seconds have let the cuts settle. */
inline std::vector<double> steadyGainDb (MulvoProcessor& processor, double frequency, double sampleRate, int numChannels, int blockSize = 480)
{
    const auto settle = static_cast<int> (2 * sampleRate);
    const auto window = static_cast<int> (sampleRate);
    const auto input = sine (frequency, sampleRate, settle + window);
    Channels audio (static_cast<size_t> (numChannels), input);
    processInBlocks (processor, audio, blockSize);

    const auto inputAmplitude = amplitudeAt (input, frequency, sampleRate, window);
    std::vector<double> gains;

    for (const auto& channel : audio)
        gains.push_back (20.0 * std::log10 (amplitudeAt (channel, frequency, sampleRate, window) / inputAmplitude));

    return gains;
}

/** True when both hold the same bits, sample for sample. */
inline bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}
} // namespace ProcessorAudio
