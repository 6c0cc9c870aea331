#pragma once

#include "audio/AudioFileFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct sf_private_tag;

namespace zel::host
{
/** What mulvo-host knows about an audio file once it has opened it. */
struct AudioFileFacts
{
    AudioFileFormat format;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 numFrames = 0;
    int bitsPerSample = 0; // of an integer or float encoding; 0 for a lossy codec
    bool isFloat = false;

    juce::String describeEncoding() const { return format.describeEncoding(); }
};

/** An audio file opened through libsndfile and read from start to end.

    libsndfile quietly shortens a file whose header promises more audio than follows; this
    reader refuses it instead, so that a damaged file is never taken for a short one. It
    reads integer files as integers and converts them itself, so that 16- and 24-bit samples
    come out as the exact floats they stand for and go back to the same integers. */
class AudioFileReader
{
public:
    /** Opens and checks the file: there, readable, a format libsndfile knows, a header that
        matches the file's length, mono or stereo. Throws ToolError (ExitCode::badInputFile)
        with a one-line reason. */
    explicit AudioFileReader (const juce::File&);
    ~AudioFileReader();

    const AudioFileFacts& getFacts() const noexcept { return facts; }
    const juce::File& getFile() const noexcept { return file; }

    /** Reads the next numFrames frames into the start of the buffer, which must be large
        enough. Throws ToolError (ExitCode::badInputFile) when the file ends early or its
        audio cannot be decoded. */
    void readNext (juce::AudioBuffer<float>&, int numFrames);

    juce::int64 getPosition() const noexcept { return position; }

private:
    juce::File file;
    sf_private_tag* sndfile = nullptr;
    AudioFileFacts facts;
    juce::int64 position = 0;
    std::vector<int> integers;
    std::vector<float> floats;

    JUCE_DECLARE_NON_COPYABLE (AudioFileReader)
};
} // namespace zel::host
