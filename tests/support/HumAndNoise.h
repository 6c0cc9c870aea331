#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

/** Mains hum with seven harmonics over a noise floor: the material the plug-in is made for,
    finite by construction. The fundamental drifts slowly around its nominal frequency, as real
    mains does, so the cuts never sit exactly on it. Channels share the hum and have their own
    noise. */
class HumAndNoise
{
public:
    static constexpr int maxChannels = 2;

    HumAndNoise (std::uint32_t seed, double sampleRateToUse, double mainsFrequency = 50.0)
        : random (seed), sampleRate (sampleRateToUse), nominalFrequency (mainsFrequency)
    {
    }

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setMainsFrequency (double newFrequency) noexcept { nominalFrequency = newFrequency; }

    /** Writes numSamples samples into each of up to two channels, scaled by gain. */
    void render (float* const* channels, int numChannels, int numSamples, float gain = 1.0f)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto hum = nextHumSample();

            for (int c = 0; c < numChannels && c < maxChannels; ++c)
                channels[c][i] = gain * static_cast<float> (hum + noiseLevel * noise (random));
        }
    }

    /** The largest magnitude render can produce at a gain of 1. */
    static double peakAtUnityGain() noexcept
    {
        auto sum = noiseLevel;

        for (auto amplitude : harmonicAmplitudes)
            sum += amplitude;

        return sum;
    }

private:
    static constexpr double twoPi = 6.283185307179586;
    static constexpr double noiseLevel = 0.05;
    static constexpr double driftDepthHz = 0.3;
    static constexpr double driftRateHz = 0.05;
    static constexpr std::array<double, 8> harmonicAmplitudes { 0.3, 0.15, 0.1, 0.07, 0.05, 0.04, 0.03, 0.02 };

    double nextHumSample() noexcept
    {
        driftPhase = std::fmod (driftPhase + twoPi * driftRateHz / sampleRate, twoPi);
        const auto frequency = nominalFrequency + driftDepthHz * std::sin (driftPhase);
        humPhase = std::fmod (humPhase + twoPi * frequency / sampleRate, twoPi);

        auto sum = 0.0;

        for (size_t k = 0; k < harmonicAmplitudes.size(); ++k)
            sum += harmonicAmplitudes[k] * std::sin (static_cast<double> (k + 1) * humPhase);

        return sum;
    }

    std::mt19937 random;
    std::uniform_real_distribution<double> noise { -1.0, 1.0 };
    double sampleRate;
    double nominalFrequency;
    double humPhase = 0.0;
    double driftPhase = 0.0;
};
