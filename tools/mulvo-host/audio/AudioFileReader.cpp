#include "audio/AudioFileReader.h"

#include "base/ToolError.h"

#include <sndfile.h>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace zel::host
{
namespace
{
/** Silences stderr while it lives. libsndfile's MP3 decoder (mpg123) prints its own warnings
    there, as in "Xing stream size off by more than 1%", which would break the rule of one
    line per failure; what matters of them reaches us through libsndfile's errors anyway. */
class QuietStderr
{
public:
    QuietStderr() : lock (mutex)
    {
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        const auto devNull = ::open ("/dev/null", O_WRONLY);

        if (saved >= 0 && devNull >= 0)
            ::dup2 (devNull, STDERR_FILENO);

        if (devNull >= 0)
            ::close (devNull);
    }

    ~QuietStderr()
    {
        if (saved >= 0)
        {
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
        }
    }

private:
    static inline std::mutex mutex;
    std::lock_guard<std::mutex> lock;
    int saved = -1;
};

[[noreturn]] void refuseInput (const juce::File& file, const juce::String& problem)
{
    throw ToolError (ExitCode::badInputFile, quoted (file) + " " + problem);
}

/** libsndfile notes in its log where a header's sizes disagree with the file, as in
    "data : 288000 (should be 287000)", and then reads what is there. A declared size larger
    than what follows means the file was cut short (or its header lies). The audio chunk's
    own line is the one to report; the container's line is the fallback (W64 has no other). */
void refuseCutShort (const juce::File& file, SNDFILE* sndfile)
{
    char log[16384] = {};
    sf_command (sndfile, SFC_GET_LOG_INFO, log, sizeof (log));

    static const std::regex sizeLine (R"(^\s*([A-Za-z0-9 ]+?)\s*:\s*(\d+)\s*\(should be (\d+)\))");
    std::istringstream lines (log);
    std::string line;
    long long promised = -1, present = -1;
    bool isAudioChunk = false;

    while (std::getline (lines, line))
    {
        std::smatch match;

        if (! std::regex_search (line, match, sizeLine))
            continue;

        const auto declared = std::stoll (match[2].str());
        const auto actual = std::stoll (match[3].str());
        const auto name = match[1].str();
        const auto audioChunk = name == "data" || name == "SSND";

        if (declared > actual && (audioChunk || ! isAudioChunk))
        {
            promised = declared;
            present = actual;
            isAudioChunk = audioChunk;
        }
    }

    if (promised >= 0)
        refuseInput (file, "is cut short: its header promises " + juce::String (promised) + " bytes of "
                               + (isAudioChunk ? "audio" : "file") + " but only " + juce::String (present) + " follow");
}

juce::String aOrAn (const juce::String& kind)
{
    return juce::String (kind.startsWithChar ('A') ? "an " : "a ") + kind;
}

/** Refuses what cannot be an audio file before libsndfile is asked: a folder, nothing, a file
    that cannot be read. */
void refuseUnreadable (const juce::File& file, const juce::String& kind)
{
    if (file.isDirectory())
        refuseInput (file, "is a folder, not " + aOrAn (kind) + " file");

    if (! file.existsAsFile())
        refuseInput (file, "does not exist");

    juce::FileInputStream probe (file);

    if (probe.failedToOpen())
        refuseInput (file, "cannot be read: " + probe.getStatus().getErrorMessage());
}

AudioFileFacts factsOf (const SF_INFO& info)
{
    AudioFileFacts facts;
    facts.format = AudioFileFormat (info.format);
    facts.numChannels = info.channels;
    facts.sampleRate = info.samplerate;
    facts.numFrames = info.frames;
    facts.isFloat = facts.format.isFloat();
    facts.bitsPerSample = facts.format.getIntegerBits() > 0              ? facts.format.getIntegerBits()
                        : facts.format.getEncoding() == SF_FORMAT_FLOAT  ? 32
                        : facts.format.getEncoding() == SF_FORMAT_DOUBLE ? 64
                                                                         : 0;
    return facts;
}

/** Why a read gave fewer frames than asked for: the decoder failed, or the file ended before
    its header said it would. */
[[noreturn]] void refuseEndedEarly (const juce::File& file, SNDFILE* sndfile, const AudioFileFacts& facts, juce::int64 framesRead)
{
    if (sf_error (sndfile) != SF_ERR_NO_ERROR)
        refuseInput (file, "is cut short or damaged: decoding stopped after "
                               + juce::String (static_cast<double> (framesRead) / facts.sampleRate, 2) + " of "
                               + juce::String (static_cast<double> (facts.numFrames) / facts.sampleRate, 2) + " s ("
                               + juce::String (sf_strerror (sndfile)).fromLastOccurrenceOf (": ", false, false).trim().trimCharactersAtEnd (".") + ")");

    refuseInput (file, "is cut short: it ends after " + juce::String (framesRead) + " of the "
                           + juce::String (facts.numFrames) + " frames its header promises");
}
} // namespace

AudioFileReader::AudioFileReader (const juce::File& fileToRead)
    : file (fileToRead)
{
    const auto kind = AudioFileFormats::expectedKindOf (file);
    refuseUnreadable (file, kind);

    SF_INFO info {};

    {
        const QuietStderr quiet;
        sndfile = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    }

    if (sndfile == nullptr)
    {
        const juce::String reason (sf_strerror (nullptr));

        if (reason.containsIgnoreCase ("not recognised") || reason.containsIgnoreCase ("unknown format")
            || file.getSize() < 64)
            refuseInput (file, "is not " + aOrAn (kind) + " file");

        refuseInput (file, "cannot be opened as audio: " + reason.trim().trimCharactersAtEnd ("."));
    }

    facts = factsOf (info);

    try
    {
        refuseCutShort (file, sndfile);

        if (info.channels <= 0 || info.samplerate <= 0)
            refuseInput (file, "is not a valid " + kind + " file: it names no channels or no sample rate");

        if (info.channels > 2)
            refuseInput (file, "has " + juce::String (info.channels) + " channels; only mono and stereo files can be processed");

        if (info.frames < 0 || info.frames == SF_COUNT_MAX)
            refuseInput (file, "is cut short or damaged: its length cannot be read");
    }
    catch (...)
    {
        sf_close (sndfile);
        throw;
    }
}

AudioFileReader::~AudioFileReader()
{
    sf_close (sndfile);
}

void AudioFileReader::readNext (juce::AudioBuffer<float>& buffer, int numFrames)
{
    jassert (buffer.getNumChannels() >= facts.numChannels && buffer.getNumSamples() >= numFrames);

    const auto channels = facts.numChannels;
    const auto samples = static_cast<size_t> (numFrames * channels);
    sf_count_t got = 0;

    // Integer PCM is read as integers, left-aligned in 32 bits, and scaled by a power of two:
    // exact for 16 and 24 bits, and the inverse of the writer's conversion.
    const auto asIntegers = facts.format.getIntegerBits() > 0;

    if (asIntegers)
    {
        integers.resize (samples);
        got = sf_readf_int (sndfile, integers.data(), numFrames);
    }
    else if (facts.format.getContainer() == SF_FORMAT_MPEG)
    {
        const QuietStderr quiet;
        floats.resize (samples);
        got = sf_readf_float (sndfile, floats.data(), numFrames);
    }
    else
    {
        floats.resize (samples);
        got = sf_readf_float (sndfile, floats.data(), numFrames);
    }

    if (got != numFrames)
        refuseEndedEarly (file, sndfile, facts, position + got);

    constexpr auto scale = 1.0f / 2147483648.0f;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);

        if (asIntegers)
            for (int i = 0; i < numFrames; ++i)
                out[i] = static_cast<float> (integers[static_cast<size_t> (i * channels + ch)]) * scale;
        else
            for (int i = 0; i < numFrames; ++i)
                out[i] = floats[static_cast<size_t> (i * channels + ch)];
    }

    position += numFrames;
}
} // namespace zel::host
