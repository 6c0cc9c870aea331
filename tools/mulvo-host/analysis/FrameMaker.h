#pragma once

#include "analysis/FrameBins.h"
#include "analysis/LowBand.h"
#include "analysis/Fft.h"

#include <functional>

namespace zel::host
{
/** Turns a recording, as it is read, into the frames of its low band (FrameBins), and calls
    back as each frame is made, while it is one of the latest. The frame length depends on the
    recording's length, which must be known from the start. */
class FrameMaker
{
public:
    using FrameMade = std::function<void (const FrameBins&)>;

    FrameMaker (double sampleRate, int numChannels, juce::int64 numFrames);

    void add (const juce::AudioBuffer<float>&, int numFrames, const FrameMade&);

    /** The frames' starts and layout, once the whole recording has been added. */
    FrameBins takeFrameBins() { return std::move (frameBins); }

private:
    LowBand band;
    FrameBins frameBins;
    Fft fft;
    std::vector<float> window;
    std::vector<std::complex<float>> data;
    juce::int64 heldFrom = 0; // the low-band sample the band's held ones start at

    void makeFrame (juce::int64 start);
};
} // namespace zel::host
