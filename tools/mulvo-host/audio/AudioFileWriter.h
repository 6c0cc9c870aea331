#pragma once

#include "audio/AudioFileFormat.h"
#include "base/OutputFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct sf_private_tag;

namespace zel::host
{
/** An audio file written through libsndfile, block by block, that appears under its name only
    once complete (see OutputFile).

    Float encodings get the plug-in's floats exactly. Integer encodings get each sample rounded
    to the nearest step and held to full scale: the exact inverse of AudioFileReader, so a
    16- or 24-bit file passed through unchanged comes out with the same samples. */
class AudioFileWriter
{
public:
    /** Throws ToolError (ExitCode::cannotWriteOutput) when the folder cannot take the file or
        the format cannot hold this audio. */
    AudioFileWriter (const juce::File& target, const AudioFileFormat&, double sampleRate, int numChannels);
    ~AudioFileWriter();

    void write (const juce::AudioBuffer<float>&, int numFrames);

    /** Finishes the file, reads its length back, and moves it into place. */
    void commit();

    const juce::File& getTarget() const noexcept { return output.getTarget(); }

private:
    [[noreturn]] void fail (const juce::String& problem) const;
    void close();

    OutputFile output;
    AudioFileFormat format;
    int numChannels;
    sf_private_tag* sndfile = nullptr;
    juce::int64 framesWritten = 0;
    std::vector<int> integers;
    std::vector<float> floats;

    JUCE_DECLARE_NON_COPYABLE (AudioFileWriter)
};
} // namespace zel::host
