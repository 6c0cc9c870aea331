/*
 * Measures each harmonic of a moving fundamental by demodulating the signal against a phase summed
 * sample by sample from the frequency path. Blocks must arrive in order from position 0, since
 * each one continues the phase left by the last. Samples inside the span add to one complex sum
 * per channel and harmonic, which are turned into decibels at the end.
 */
#include "analysis/FollowedHarmonicLevels.h"

namespace zel::host
{
FollowedHarmonicLevels::FollowedHarmonicLevels (double rate, std::function<double (double)> path, int harmonics,
                                                int numChannels, juce::int64 start, juce::int64 length)
    : sampleRate (rate), hzAt (std::move (path)), numHarmonics (harmonics), spanStart (start), spanLength (length),
      sums (static_cast<size_t> (numChannels), std::vector<std::complex<double>> (static_cast<size_t> (harmonics)))
{
}

void FollowedHarmonicLevels::add (const juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position)
{
    jassert (position == nextPosition); // the phase is carried from sample to sample
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto windowStep = twoPi / static_cast<double> (spanLength);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = position + i;

        if (n >= spanStart && n < spanStart + spanLength)
        {
            // The half-sample shift centres the Hann window on the span, so its samples add up to
            // half the span, as the scale in levelsInDecibels expects.
            const auto window = 0.5 - 0.5 * std::cos (windowStep * (static_cast<double> (n - spanStart) + 0.5));
            const auto step = std::polar (1.0, -phase);
            std::complex<double> rotor (1.0, 0.0);

            for (int k = 0; k < numHarmonics; ++k)
            {
                // One more turn by the fundamental's phase: after pass k the rotor stands at -(k +
                // 1) times it, so harmonic 3 is reached at k = 2 without another sine or cosine.
                rotor = { rotor.real() * step.real() - rotor.imag() * step.imag(),
                          rotor.real() * step.imag() + rotor.imag() * step.real() };

                for (size_t ch = 0; ch < sums.size(); ++ch)
                    sums[ch][static_cast<size_t> (k)] += rotor * (window * static_cast<double> (buffer.getSample (static_cast<int> (ch), i)));
            }
        }

        // Runs outside the span too, so the phase stays continuous. Wrapping at a full turn is
        // harmless, because whole multiples of a turn are still whole turns.
        phase = std::fmod (phase + twoPi * hzAt (static_cast<double> (n) / sampleRate) / sampleRate, twoPi);
    }

    nextPosition = position + numSamples;
}

std::vector<double> FollowedHarmonicLevels::levelsInDecibels() const
{
    // As in HarmonicLevels: a sine of amplitude a sums to a x span / 4.
    const auto scale = 4.0 / static_cast<double> (spanLength);
    std::vector<double> levels;

    for (int k = 0; k < numHarmonics; ++k)
    {
        double power = 0.0;

        for (const auto& channel : sums)
            power += std::norm (channel[static_cast<size_t> (k)] * scale);

        power /= static_cast<double> (juce::jmax<size_t> (1, sums.size()));
        // An amplitude of 0.1 gives power 0.01 and so -20 dB; silence stops at -200 dB.
        levels.push_back (10.0 * std::log10 (juce::jmax (power, 1.0e-20)));
    }

    return levels;
}
} // namespace zel::host
