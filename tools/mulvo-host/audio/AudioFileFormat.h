#pragma once

#include <juce_core/juce_core.h>

namespace zel::host
{
/** A container and an encoding, as libsndfile names them: one SF_FORMAT_* container ORed with
    one encoding. Only the combinations mulvo-host reads or writes have names here. */
class AudioFileFormat
{
public:
    AudioFileFormat() = default;
    explicit AudioFileFormat (int sndfileFormat) : format (sndfileFormat) {}

    int getSndfileFormat() const noexcept { return format; }
    int getContainer() const noexcept;
    int getEncoding() const noexcept;

    /** The container by its name: "WAV", "Ogg Vorbis", "MP3", ... */
    juce::String describeContainer() const;

    /** "16-bit integer", "32-bit float", "Vorbis", ... */
    juce::String describeEncoding() const;

    /** "WAV, 24-bit integer"; a lossy format is named by its container alone: "MP3". */
    juce::String describe() const;

    /** The file name extension this format is usually found under, with its dot. */
    juce::String getFileExtension() const;

    /** Bits of an integer PCM encoding, 0 for any other. */
    int getIntegerBits() const noexcept;
    bool isFloat() const noexcept;
    bool isLossy() const noexcept;

    /** Whether mulvo-host can write audio back in this encoding without losing what the
        plug-in made: 16-, 24- and 32-bit integer, 32-bit float, and the lossy codecs. */
    bool canHoldCleanedAudio() const noexcept;

    bool operator== (const AudioFileFormat& other) const noexcept { return format == other.format; }
    bool operator!= (const AudioFileFormat& other) const noexcept { return format != other.format; }

private:
    int format = 0;
};

namespace AudioFileFormats
{
/** The format of the output when no --format is given: the input's own, except that
        32-bit integer audio comes back as 32-bit float, which holds every value the plug-in
        produces (integers would clip what rises above full scale). */
AudioFileFormat sameAsInput (const AudioFileFormat& input);

/** Parses --format: CONTAINER or CONTAINER:ENCODING, as in wav, wav:16, flac:24, aiff:float,
        ogg, opus, mp3. An encoding left open keeps the input's when the container takes it.
        Throws ToolError (ExitCode::badCommandLine). */
struct Request
{
    juce::String container; // as typed, lower case
    juce::String encoding;  // empty: keep the input's where possible
};

Request parseRequest (const juce::String& text);
AudioFileFormat resolve (const Request&, const AudioFileFormat& input);

/** The format a render writes: the requested one, or else the input's own (see
        sameAsInput). Throws ToolError (ExitCode::badInputFile) when nothing was requested and
        the input's own encoding cannot hold the cleaned audio (8-bit, u-law, ADPCM, ...). */
AudioFileFormat outputFor (const juce::File& input, const AudioFileFormat& inputFormat, const Request* request);

/** The format a file name's extension asks for, for generate: WAV when unknown. */
AudioFileFormat forExtension (const juce::File&, int integerBits);

/** What a file of this name would be, in words, for messages: "WAV" unless its extension
        names another format. */
juce::String expectedKindOf (const juce::File&);

/** The lines of --help that list the formats. */
juce::String describeForHelp();
}
} // namespace zel::host
