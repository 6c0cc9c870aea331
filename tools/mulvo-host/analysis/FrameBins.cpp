/*
 * Cuts a low band that is held whole in memory into half-overlapping Hann-windowed frames and
 * transforms each one, channel by channel. The frame length is settled first, from the band's rate
 * and length, because the hop, the bin count, the window and the transform size all follow from
 * it.
 */
#include "analysis/FrameBins.h"

#include "analysis/Fft.h"

#include <juce_core/juce_core.h>

namespace zel::host
{
namespace
{
constexpr int longestFrame = 16384, shortestFrame = 2048, framesWanted = 5;
}

FrameBins FrameBins::of (const LowBand& band)
{
    FrameBins frameBins;
    frameBins.rate = band.getRate();
    // Channel 0's length stands for all channels, so they must be equally long.
    const auto length = band.getNumChannels() > 0 ? static_cast<int> (band.getChannel (0).size()) : 0;

    // The power of two nearest (in ratio) to the length wanted: at 44.1 kHz the band runs at
    // 6300 Hz, and rounding up would double the frames, long enough for a drifting hum to
    // smear across bins within one of them.
    const auto wanted = longestFrame * band.getRate() / 6000.0;
    auto frameLength = juce::nextPowerOfTwo (juce::roundToInt (wanted));

    if (frameLength > wanted * juce::MathConstants<double>::sqrt2)
        frameLength /= 2;

    // Five half-overlapping frames span three frame lengths. With 20000 samples, 16384 needs 49152
    // and 8192 needs 24576, so 4096 is used, needing 12288.
    while (frameLength > shortestFrame && length < frameLength * (framesWanted + 1) / 2)
        frameLength /= 2;

    frameBins.frameLength = frameLength;
    frameBins.hop = frameLength / 2;
    // binOf reads the rate and frame length, so both must be set by now.
    frameBins.numBins = juce::jmin (frameLength / 2, static_cast<int> (std::ceil (frameBins.binOf (LowBand::topHz))) + 2);

    // Only whole frames count; a band shorter than one frame gives none.
    for (int start = 0; start + frameLength <= length; start += frameBins.hop)
        frameBins.starts.push_back (start / band.getRate());

    const Fft fft (frameLength);
    std::vector<float> window (static_cast<size_t> (frameLength));

    for (int i = 0; i < frameLength; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / frameLength));

    std::vector<std::complex<float>> data (static_cast<size_t> (frameLength));
    frameBins.bins.resize (static_cast<size_t> (band.getNumChannels()));

    for (int ch = 0; ch < band.getNumChannels(); ++ch)
    {
        const auto& samples = band.getChannel (ch);

        for (size_t f = 0; f < frameBins.starts.size(); ++f)
        {
            const auto offset = f * static_cast<size_t> (frameBins.hop);

            // The transform works in place, so the buffer is filled afresh for each frame.
            for (size_t i = 0; i < data.size(); ++i)
                data[i] = { samples[offset + i] * window[i], 0.0f };

            fft.forward (data);
            frameBins.bins[static_cast<size_t> (ch)].emplace_back (data.begin(), data.begin() + frameBins.numBins);
        }
    }

    return frameBins;
}
} // namespace zel::host
