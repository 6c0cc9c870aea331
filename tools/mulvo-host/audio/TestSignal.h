#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace zel::host
{
/** A short recording with mains hum on it, made without any outside tool: quiet noise, a
    fundamental and seven harmonics with the uneven levels of a real ground loop, and a soft
    tone far above the hum that a good hum filter leaves alone. */
struct HummyRecording
{
    double sampleRate = 48000.0;
    int numChannels = 2;
    double seconds = 10.0;
    double mainsFrequency = 50.0;

    /** Levels in dB relative to full scale, harmonic 1 first. */
    static constexpr double humLevels[8] = { -20.0, -30.0, -26.0, -36.0, -32.0, -42.0, -38.0, -46.0 };
    static constexpr double noiseLevel = -50.0;
    static constexpr double toneFrequency = 1000.0, toneLevel = -30.0;

    /** The same signal every time for the same settings. */
    juce::AudioBuffer<float> make() const;
};
} // namespace zel::host
