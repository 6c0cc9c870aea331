#include "audio/AudioFileWriter.h"

#include "base/ToolError.h"

#include <sndfile.h>

#include <cmath>

namespace zel::host
{
namespace
{
// Near-transparent settings for the lossy codecs: a cleaned file should lose as little more
// as it can.
constexpr double lossyQuality = 0.9;     // libsndfile's 0 (smallest) to 1 (best)
constexpr double lossyCompression = 0.1; // libsndfile's 0 (best) to 1 (smallest)

/** std::round (halves away from zero) for a value within the integers' range, without the
    library call and without a branch, which audio would take one way or the other at random:
    adding the largest double below a half and truncating rounds every value as std::round does. */
juce::int64 roundedStep (double value) noexcept
{
    return static_cast<juce::int64> (value + std::copysign (0.49999999999999994, value));
}
} // namespace

AudioFileWriter::AudioFileWriter (const juce::File& target, const AudioFileFormat& formatToWrite,
                                  double sampleRate, int channels)
    : output (target), format (formatToWrite), numChannels (channels)
{
    SF_INFO info {};
    info.samplerate = juce::roundToInt (sampleRate);
    info.channels = numChannels;
    info.format = format.getSndfileFormat();

    if (! sf_format_check (&info))
        fail (format.describe() + " cannot hold " + juce::String (numChannels == 1 ? "mono" : "stereo")
              + " audio at " + juce::String (info.samplerate) + " Hz");

    sndfile = sf_open (output.getTemporaryFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (sndfile == nullptr)
        fail (juce::String (sf_strerror (nullptr)).trim());

    // A float WAV would otherwise carry a PEAK chunk the input did not have.
    sf_command (sndfile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);

    if (format.isLossy())
    {
        auto quality = lossyQuality;
        auto compression = lossyCompression;
        sf_command (sndfile, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof (quality));
        sf_command (sndfile, SFC_SET_COMPRESSION_LEVEL, &compression, sizeof (compression));
    }
}

AudioFileWriter::~AudioFileWriter()
{
    // Unless commit() moved it into place, OutputFile deletes the unfinished file.
    close();
}

void AudioFileWriter::fail (const juce::String& problem) const
{
    throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (output.getTarget()) + ": " + problem);
}

void AudioFileWriter::close()
{
    if (sndfile != nullptr)
        sf_close (std::exchange (sndfile, nullptr));
}

void AudioFileWriter::write (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    jassert (buffer.getNumChannels() >= numChannels);
    const auto samples = static_cast<size_t> (numFrames * numChannels);
    const auto bits = format.getIntegerBits();
    sf_count_t written = 0;

    if (bits > 0)
    {
        // Rounded to the encoding's own steps here, then left-aligned: libsndfile keeps the top
        // bits of each integer, so it drops nothing that matters.
        const auto fullScale = std::ldexp (1.0, bits - 1);
        const auto shift = 32 - bits;
        integers.resize (samples);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* in = buffer.getReadPointer (ch);

            for (int i = 0; i < numFrames; ++i)
            {
                // Limited first (so the conversion is defined for any float), then rounded, which
                // gives what rounding then limiting would.
                const auto step = roundedStep (juce::jlimit (-fullScale, fullScale - 1.0, static_cast<double> (in[i]) * fullScale));
                integers[static_cast<size_t> (i * numChannels + ch)] = static_cast<int> (step * (juce::int64 (1) << shift));
            }
        }

        written = sf_writef_int (sndfile, integers.data(), numFrames);
    }
    else
    {
        floats.resize (samples);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* in = buffer.getReadPointer (ch);

            for (int i = 0; i < numFrames; ++i)
                floats[static_cast<size_t> (i * numChannels + ch)] = in[i];
        }

        written = sf_writef_float (sndfile, floats.data(), numFrames);
    }

    if (written != numFrames)
        fail (juce::String (sf_strerror (sndfile)).trim() + " (disk full?)");

    framesWritten += numFrames;
}

void AudioFileWriter::commit()
{
    if (sf_error (sndfile) != SF_ERR_NO_ERROR)
        fail (juce::String (sf_strerror (sndfile)).trim());

    close();

    // The header is finished when the file closes; read it back before trusting it. The lossy
    // codecs may pad the end of the stream, so only the lossless ones must match exactly.
    SF_INFO info {};
    auto* check = sf_open (output.getTemporaryFile().getFullPathName().toRawUTF8(), SFM_READ, &info);
    const auto frames = check != nullptr ? info.frames : -1;

    if (check != nullptr)
        sf_close (check);

    if (frames < 0 || (format.isLossy() ? frames + 4096 < framesWritten : frames != framesWritten))
        fail ("the file came out shorter than the audio (disk full?)");

    output.commit();
}
} // namespace zel::host
