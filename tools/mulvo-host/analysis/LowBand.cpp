/*
 * Thins each channel of a recording through its own decimator, block by block, and appends the
 * output until discard drops it from the front.
 */
#include "analysis/LowBand.h"

namespace zel::host
{
namespace
{
constexpr double targetRate = 6000.0;

int decimationFactorFor (double sampleRate)
{
    // Enough room above topHz for the low-pass to turn: its stop band starts at rate - topHz.
    auto factor = juce::jmax (1, juce::roundToInt (sampleRate / targetRate));

    // Keeps at least 4300 Hz unless the factor is 1: 9000 Hz rounds to factor 2, and its 4500 Hz
    // passes.
    while (factor > 1 && sampleRate / factor < 2.0 * LowBand::topHz + 1500.0)
        --factor;

    return factor;
}
} // namespace

LowBand::LowBand (double sampleRate, int numChannels)
    : rate (sampleRate / decimationFactorFor (sampleRate)),
      channels (static_cast<size_t> (numChannels))
{
    for (int ch = 0; ch < numChannels; ++ch)
        decimators.emplace_back (sampleRate, decimationFactorFor (sampleRate), topHz);
}

void LowBand::add (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    for (size_t ch = 0; ch < channels.size(); ++ch)
        decimators[ch].push (buffer.getReadPointer (static_cast<int> (ch)), numFrames, channels[ch]);
}

void LowBand::discard (int numSamples)
{
    // Cuts all channels alike to keep them aligned; numSamples must not exceed what is held.
    for (auto& channel : channels)
        channel.erase (channel.begin(), channel.begin() + numSamples);
}
} // namespace zel::host
