/*
 * Synthesises the recording sample by sample: each value sums uniform noise, up to eight mains
 * harmonics and one tone, using the struct's settings and fixed levels.
 */
#include "audio/TestSignal.h"

namespace zel::host
{
juce::AudioBuffer<float> HummyRecording::make() const
{
    const auto numSamples = static_cast<int> (std::round (seconds * sampleRate));
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The fixed seed makes the noise repeatable. One generator runs on through the channels, so
    // their noise differs while hum and tone are identical.
    juce::Random random (0x5ee0);

    // Uniform noise of this peak has an RMS level of noiseLevel dB.
    const auto noisePeak = juce::Decibels::decibelsToGain (noiseLevel) * std::sqrt (3.0);
    const auto twoPi = juce::MathConstants<double>::twoPi;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = static_cast<double> (i) / sampleRate;
            auto x = noisePeak * (2.0 * random.nextDouble() - 1.0);

            for (int k = 1; k <= 8; ++k)
            {
                const auto frequency = k * mainsFrequency;

                // Harmonics close to or above half the sample rate are left out, as they would
                // alias. At 48000 Hz the limit is 21600 Hz.
                if (frequency < 0.45 * sampleRate)
                    x += juce::Decibels::decibelsToGain (humLevels[k - 1]) * std::sin (twoPi * frequency * t + 0.7 * k);
            }

            x += juce::Decibels::decibelsToGain (toneLevel) * std::sin (twoPi * toneFrequency * t);
            samples[i] = static_cast<float> (x);
        }
    }

    return buffer;
}
} // namespace zel::host
