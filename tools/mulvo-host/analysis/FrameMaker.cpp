/*
 * Makes the same kind of frames from a recording that arrives block by block, holding only the
 * low-band samples still needed. Each block goes through the low band, every frame that is now
 * complete is transformed and handed to the callback, and samples before the next frame's start
 * are dropped. Positions count low-band samples from the recording's start; heldFrom turns them
 * into offsets in what is held.
 */
#include "analysis/FrameMaker.h"

namespace zel::host
{
namespace
{
constexpr int longestFrame = 16384, shortestFrame = 2048, framesWanted = 5;

int frameLengthFor (double rate, juce::int64 length)
{
    // The power of two nearest (in ratio) to the length wanted: at 44.1 kHz the band runs at
    // 6300 Hz, and rounding up would double the frames, long enough for a drifting hum to
    // smear across bins within one of them.
    const auto wanted = longestFrame * rate / 6000.0;
    // At 6300 Hz, 17203 is wanted: the next power is 32768, above 17203 x 1.41, so 16384 is taken.
    auto frameLength = juce::nextPowerOfTwo (juce::roundToInt (wanted));

    if (frameLength > wanted * juce::MathConstants<double>::sqrt2)
        frameLength /= 2;

    while (frameLength > shortestFrame && length < frameLength * (framesWanted + 1) / 2)
        frameLength /= 2;

    return frameLength;
}

std::vector<float> hannWindow (int length)
{
    std::vector<float> window (static_cast<size_t> (length));

    for (int i = 0; i < length; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / length));

    return window;
}

FrameBins layoutFor (const LowBand& band, juce::int64 numFrames)
{
    FrameBins frameBins;
    frameBins.rate = band.getRate();
    frameBins.frameLength = frameLengthFor (band.getRate(), band.lengthFor (numFrames));
    frameBins.hop = frameBins.frameLength / 2;
    frameBins.numBins = juce::jmin (frameBins.frameLength / 2, static_cast<int> (std::ceil (frameBins.binOf (LowBand::topHz))) + 2);
    // Every slot gets its full size here, so makeFrame can copy into it without allocating.
    frameBins.latest.assign (static_cast<size_t> (band.getNumChannels()),
                             std::vector<std::vector<std::complex<float>>> (FrameBins::framesKept,
                                                                            std::vector<std::complex<float>> (static_cast<size_t> (frameBins.numBins))));
    return frameBins;
}
} // namespace

// Members are built in the order the class declares them: the layout needs the band, and the
// transform, window and buffer need the layout's frame length.
FrameMaker::FrameMaker (double sampleRate, int numChannels, juce::int64 numFrames)
    : band (sampleRate, numChannels),
      frameBins (layoutFor (band, numFrames)),
      fft (frameBins.frameLength),
      window (hannWindow (frameBins.frameLength)),
      data (static_cast<size_t> (frameBins.frameLength))
{
}

void FrameMaker::add (const juce::AudioBuffer<float>& buffer, int numFrames, const FrameMade& frameMade)
{
    band.add (buffer, numFrames);
    const auto heldTo = heldFrom + static_cast<juce::int64> (band.getChannel (0).size());
    auto next = static_cast<juce::int64> (frameBins.getNumFrames()) * frameBins.hop;

    // With 30000 samples held from 0 and frames of 16384, frames start at 0 and 8192; the one at
    // 16384 would end at 32768 and waits for more.
    for (; next + frameBins.frameLength <= heldTo; next += frameBins.hop)
    {
        makeFrame (next);
        frameMade (frameBins);
    }

    // What the next frame does not reach is done with.
    const auto done = static_cast<int> (juce::jmin (next, heldTo) - heldFrom);
    band.discard (done);
    heldFrom += done;
}

void FrameMaker::makeFrame (juce::int64 start)
{
    // Read before the start is pushed, which raises the frame count.
    const auto index = frameBins.getNumFrames();
    frameBins.starts.push_back (static_cast<double> (start) / band.getRate());

    for (int ch = 0; ch < band.getNumChannels(); ++ch)
    {
        const auto* samples = band.getChannel (ch).data() + (start - heldFrom);

        for (size_t i = 0; i < data.size(); ++i)
            data[i] = { samples[i] * window[i], 0.0f };

        fft.forward (data);
        // Slots are reused in turn: frame 7 goes into slot 2 over frame 2, matching the lookup in
        // FrameBins::frame.
        auto& bins = frameBins.latest[static_cast<size_t> (ch)][static_cast<size_t> (index % FrameBins::framesKept)];
        std::copy (data.begin(), data.begin() + frameBins.numBins, bins.begin());
    }
}
} // namespace zel::host
