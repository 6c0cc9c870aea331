#pragma once

#include "audio/AudioFileWriter.h"

namespace zel::host
{
/** A WAV file of 16- or 24-bit integers, or of 32-bit floats when bitsPerSample is 32, written
    block by block; it appears under its name only once complete. */
class WavOutput
{
public:
    /** Throws ToolError (ExitCode::cannotWriteOutput). */
    WavOutput (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample);

    void write (const juce::AudioBuffer<float>& buffer, int numFrames) { writer.write (buffer, numFrames); }
    void commit() { writer.commit(); }

    /** The WAV encoding of the given width: 32 bits is float. */
    static AudioFileFormat formatFor (int bitsPerSample);

private:
    AudioFileWriter writer;
};
} // namespace zel::host
