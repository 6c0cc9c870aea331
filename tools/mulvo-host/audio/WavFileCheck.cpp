/*
 * Validates a WAV file by walking its chunks directly, then separately opens JUCE's decoder for
 * it. The walk carries two things forward, the format fields and the 64-bit data size of an RF64
 * file, and the data chunk is judged against both. That chunk ends the walk, either with the facts
 * filled in or with a refusal, so anything after it is not examined. Failures leave through one
 * helper that throws ToolError with the file's name in front of the reason.
 */
#include "audio/WavFileCheck.h"

#include "base/ToolError.h"

namespace
{
constexpr juce::uint16 formatPcm = 1;
constexpr juce::uint16 formatFloat = 3;
constexpr juce::uint16 formatExtensible = 0xfffe;
// In an RF64 file, a data chunk with this 32-bit size defers to the 64-bit size in the ds64 chunk.
constexpr juce::uint32 sizeFromDs64 = 0xffffffffu;

[[noreturn]] void fail (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInputFile, quoted (file) + " " + problem);
}

// Compares exactly four bytes, because chunk ids read from the file have no terminating zero.
bool isChunk (const char* id, const char* name)
{
    return std::memcmp (id, name, 4) == 0;
}

struct FormatChunk
{
    juce::uint16 tag = 0, channels = 0, bits = 0;
    juce::uint32 sampleRate = 0;
    bool found = false;
};

// Expects the stream at the start of the chunk body and reads the fields in file order. It may
// stop before the body ends; the caller seeks to the next chunk from the declared size, not from
// where this leaves off.
FormatChunk readFormat (juce::InputStream& in, juce::uint32 size)
{
    FormatChunk f;
    f.found = size >= 16;
    f.tag = static_cast<juce::uint16> (in.readShort());
    f.channels = static_cast<juce::uint16> (in.readShort());
    f.sampleRate = static_cast<juce::uint32> (in.readInt());
    in.skipNextBytes (6); // byte rate and block align follow from the rest
    f.bits = static_cast<juce::uint16> (in.readShort());

    // An extensible header keeps its real encoding tag in the sub-format, 24 bytes into the body:
    // 16 bytes of basic fields plus the 8 skipped here. With a shorter body the tag stays
    // extensible, which the caller accepts as neither integer nor float.
    if (f.tag == formatExtensible && size >= 40)
    {
        in.skipNextBytes (8); // extension size, valid bits, channel mask
        f.tag = static_cast<juce::uint16> (in.readShort()); // first field of the sub-format GUID
    }

    return f;
}
} // namespace

juce::String WavFileFacts::describeEncoding() const
{
    return isFloat ? juce::String (bitsPerSample) + "-bit float"
                   : juce::String (bitsPerSample) + "-bit integer";
}

WavFileFacts checkWavFile (const juce::File& file)
{
    if (file.isDirectory())
        fail (file, "is a folder, not a WAV file");

    if (! file.existsAsFile())
        fail (file, "does not exist");

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        fail (file, "cannot be read: " + in.getStatus().getErrorMessage());

    const auto fileSize = in.getTotalLength();
    char riff[4] = {}, wave[4] = {};
    in.read (riff, 4);
    in.readInt();
    in.read (wave, 4);

    const auto isRf64 = isChunk (riff, "RF64");

    // The ids start out zeroed, so a file too short to fill them cannot match by accident.
    if (fileSize < 12 || ! (isChunk (riff, "RIFF") || isRf64) || ! isChunk (wave, "WAVE"))
        fail (file, "is not a WAV file");

    FormatChunk format;
    // Stays -1 until a ds64 chunk is read, so an RF64 data chunk that defers to an absent ds64 is
    // refused below.
    juce::int64 ds64DataSize = -1;

    // A chunk header takes 8 bytes, four of id and four of size; fewer left over cannot start
    // another chunk.
    while (in.getPosition() + 8 <= fileSize)
    {
        char id[4];
        in.read (id, 4);
        const auto size = static_cast<juce::uint32> (in.readInt());
        const auto bodyStart = in.getPosition();

        if (isChunk (id, "ds64") && size >= 16)
        {
            in.readInt64(); // RIFF size
            ds64DataSize = in.readInt64();
        }
        else if (isChunk (id, "fmt "))
        {
            if (bodyStart + size > fileSize)
                fail (file, "is cut short inside its format header");

            format = readFormat (in, size);
        }
        else if (isChunk (id, "data"))
        {
            if (! format.found)
                fail (file, "is not a valid WAV file: its audio comes before its format");

            const auto dataSize = (isRf64 && size == sizeFromDs64) ? ds64DataSize
                                                                    : static_cast<juce::int64> (size);
            const auto available = fileSize - bodyStart;

            // Only a promise larger than the remainder is refused. Extra bytes after the audio are
            // fine, since other chunks may follow it.
            if (dataSize < 0 || dataSize > available)
                fail (file, "is cut short: its header promises " + juce::String (dataSize)
                              + " bytes of audio but only " + juce::String (available) + " follow");

            if (format.channels == 0 || format.sampleRate == 0)
                fail (file, "is not a valid WAV file: it names no channels or no sample rate");

            if (format.channels > 2)
                fail (file, "has " + juce::String (format.channels)
                              + " channels; only mono and stereo files can be processed");

            // The tag decides how 32 bits are read, as both integer and float come in that width.
            const auto isInt = format.tag == formatPcm && (format.bits == 16 || format.bits == 24 || format.bits == 32);
            const auto isFloat = format.tag == formatFloat && format.bits == 32;

            if (! (isInt || isFloat))
                fail (file, "holds " + juce::String (format.bits) + "-bit "
                              + (format.tag == formatFloat ? "float" : format.tag == formatPcm ? "integer" : "compressed")
                              + " audio; only 16-, 24- and 32-bit integer and 32-bit float WAV can be processed");

            WavFileFacts facts;
            facts.numChannels = format.channels;
            facts.sampleRate = static_cast<double> (format.sampleRate);
            facts.bitsPerSample = format.bits;
            facts.isFloat = isFloat;
            // Bytes per frame: 24-bit stereo gives 2 * 24 / 8 = 6, so 288000 bytes are 48000
            // frames. A trailing partial frame is rounded away.
            facts.numFrames = dataSize / (format.channels * format.bits / 8);
            return facts;
        }

        // RIFF pads odd-sized chunks to an even length without counting the pad byte: a size of 5
        // advances 6 bytes.
        if (! in.setPosition (bodyStart + size + (size & 1)))
            break;
    }

    fail (file, "is cut short: it has no audio data");
}

std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        fail (file, "cannot be read: " + stream->getStatus().getErrorMessage());

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.get(), true));

    if (reader == nullptr)
        fail (file, "is not a WAV file that can be decoded");

    stream.release();
    return reader;
}
