#pragma once

#include "jobs/HumMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zel::host
{
/** What a render does to the audio on its way from the input to the output: the plug-in, or
    the tool's own subtraction. The render reads, measures and writes around it alike. */
class AudioPass
{
public:
    virtual ~AudioPass() = default;

    /** Samples per call of process (the last call may bring fewer). */
    virtual int chunkLength() const = 0;

    /** Where the hum is to be measured before and after, or why it cannot be (the reason). */
    virtual HumMeasuring measuring() const = 0;
    virtual juce::String cannotMeasureBecause() const = 0;

    /** Changes the next samples in place; they sit at `position` in the file. */
    virtual void process (juce::AudioBuffer<float>&, int numSamples, juce::int64 position) = 0;

    /** A pass that measures the hum as it goes (it turns the signal back along the hum's
        phase anyway) gives the table itself, after the last block; the render's own meters
        then stay idle. */
    virtual bool measuresItself() const { return false; }
    virtual std::vector<HumRow> ownRows() const { return {}; }
};
} // namespace zel::host
