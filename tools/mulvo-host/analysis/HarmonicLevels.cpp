#include "analysis/HarmonicLevels.h"

namespace zel::host
{
HarmonicLevels::HarmonicLevels (double rate, std::vector<double> frequenciesToMeasure, int numChannels,
                                juce::int64 start, juce::int64 length)
    : sampleRate (rate),
      frequencies (std::move (frequenciesToMeasure)),
      spanStart (start),
      spanLength (length),
      sums (static_cast<size_t> (numChannels), std::vector<std::complex<double>> (frequencies.size()))
{
}

void HarmonicLevels::add (const juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position)
{
    const auto first = juce::jmax (position, spanStart);
    const auto end = juce::jmin (position + numSamples, spanStart + spanLength);

    if (first >= end)
        return;

    const auto count = static_cast<int> (end - first);
    const auto offset = static_cast<int> (first - position);
    const auto windowStep = juce::MathConstants<double>::twoPi / static_cast<double> (spanLength);

    std::vector<double> window (static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
        window[static_cast<size_t> (i)] = 0.5 - 0.5 * std::cos (windowStep * (static_cast<double> (first - spanStart + i) + 0.5));

    for (size_t k = 0; k < frequencies.size(); ++k)
    {
        const auto omega = juce::MathConstants<double>::twoPi * frequencies[k] / sampleRate;
        // The phase is computed afresh for every block, so rotation errors cannot pile up over a long file.
        const auto startPhase = std::fmod (omega * static_cast<double> (first), juce::MathConstants<double>::twoPi);
        const auto step = std::polar (1.0, -omega);

        for (size_t ch = 0; ch < sums.size(); ++ch)
        {
            const auto* samples = buffer.getReadPointer (static_cast<int> (ch), offset);
            auto rotor = std::polar (1.0, -startPhase);
            std::complex<double> sum;

            for (int i = 0; i < count; ++i)
            {
                sum += rotor * (window[static_cast<size_t> (i)] * static_cast<double> (samples[i]));
                rotor *= step;
            }

            sums[ch][k] += sum;
        }
    }
}

std::vector<double> HarmonicLevels::levelsInDecibels() const
{
    // A sine of amplitude a at a measured frequency sums to a x span / 4 there: half of its
    // energy sits at the negative frequency, and a Hann window's samples add up to half the span.
    const auto scale = 4.0 / static_cast<double> (spanLength);
    std::vector<double> levels;

    for (size_t k = 0; k < frequencies.size(); ++k)
    {
        double power = 0.0;

        for (const auto& channel : sums)
            power += std::norm (channel[k] * scale);

        power /= static_cast<double> (juce::jmax<size_t> (1, sums.size()));
        levels.push_back (10.0 * std::log10 (juce::jmax (power, 1.0e-20)));
    }

    return levels;
}
} // namespace zel::host
