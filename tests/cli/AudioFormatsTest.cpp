// Every format libsndfile reads and writes for us: out in the format it came in, and files cut
// short refused rather than taken for shorter ones.
#include "ToolTestSupport.h"

#include "audio/AudioFileReader.h"
#include "audio/AudioFileWriter.h"
#include "audio/TestSignal.h"
#include "base/ToolError.h"
#include "jobs/RenderJob.h"

namespace zel::host
{
namespace
{
// Writes a hummy test signal in the format that the file's extension and the bit depth select, and
// returns the same file so that a call can stand where an input is wanted.
juce::File writeRecording (const juce::File& file, int bits = 24, double seconds = 2.0)
{
    HummyRecording recording;
    recording.seconds = seconds;
    const auto audio = recording.make();
    AudioFileWriter writer (file, AudioFileFormats::forExtension (file, bits), recording.sampleRate, recording.numChannels);
    writer.write (audio, audio.getNumSamples());
    writer.commit();
    return file;
}
} // namespace

using AudioFormats = ScratchFolder;

TEST_F (AudioFormats, EachComesBackInItsOwnFormatWithTheHumRemoved)
{
    for (const auto* name : { "a.wav", "b.aiff", "c.w64", "d.flac", "e.ogg", "f.opus", "g.mp3" })
    {
        SCOPED_TRACE (name);
        const auto input = writeRecording (file (name));

        RenderJob job;
        job.input = input;
        job.output = file (juce::String ("clean-") + name);
        job.plugin = builtPlugin();
        const auto result = render (job);

        const AudioFileReader output (job.output);
        // Compared with what the render read from its input, so no table of expected formats is
        // needed. The frame count has to match for the lossy formats too.
        EXPECT_EQ (output.getFacts().format, result.input.format);
        EXPECT_EQ (output.getFacts().format.describe(), result.input.format.describe());
        EXPECT_EQ (output.getFacts().sampleRate, 48000.0);
        EXPECT_EQ (output.getFacts().numChannels, 2);
        EXPECT_EQ (output.getFacts().numFrames, result.input.numFrames);
        // Without a fixed count, an empty list of rows would pass the loop below unchecked. Each
        // harmonic must fall by more than 20 dB: from -30 to -51 passes, to -50 does not.
        ASSERT_EQ (result.hum.rows.size(), 4u);

        for (const auto& row : result.hum.rows)
            EXPECT_GT (row.beforeDb - row.afterDb, 20.0) << "harmonic " << row.harmonic;
    }
}

TEST_F (AudioFormats, BypassedAudioComesOutBitForBit)
{
    // Float samples are passed on as they are; integers are read and written as the same steps.
    for (const auto bits : { 16, 24, 32 })
    {
        SCOPED_TRACE (bits);
        const auto input = writeRecording (file ("in.wav"), bits);

        RenderJob job;
        job.input = input;
        job.output = file ("out.wav");
        job.plugin = builtPlugin();
        job.settings.assignments = { { "bypass", 1.0 } };
        render (job);

        // Compares the whole files, so the headers must match as well as the samples.
        EXPECT_EQ (bytesOf (job.output), bytesOf (input));
    }
}

TEST_F (AudioFormats, FormatAsksForAnother)
{
    const auto input = writeRecording (file ("in.flac"));

    struct Case
    {
        const char* request;
        const char* expected;
    };
    // The request "wav" names no bit depth; the 24 bits expected for it are those of the FLAC
    // input.
    const Case cases[] = {
        { "wav:float", "WAV, 32-bit float" },
        { "wav", "WAV, 24-bit integer" },
        { "aiff:16", "AIFF, 16-bit integer" },
        { "mp3", "MP3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        RenderJob job;
        job.input = input;
        // Has no extension, so the name gives no hint of a format and the request has to decide
        // it.
        job.output = file ("out");
        job.plugin = builtPlugin();
        job.format = AudioFileFormats::parseRequest (c.request);
        render (job);

        EXPECT_EQ (AudioFileReader (job.output).getFacts().format.describe(), juce::String (c.expected));
    }
}

TEST_F (AudioFormats, AFileCutShortIsRefusedInEveryContainer)
{
    for (const auto* name : { "a.aiff", "b.w64", "c.flac", "d.mp3", "e.ogg", "f.wav" })
    {
        SCOPED_TRACE (name);
        const auto whole = writeRecording (file (name), 24, 3.0);
        const auto cut = file (juce::String ("cut-") + name);
        const auto bytes = bytesOf (whole);
        // Keeps the first two thirds of the bytes, so the file still begins as the whole one does
        // and just its end is gone.
        cut.replaceWithData (bytes.getData(), bytes.getSize() * 2 / 3);

        try
        {
            // Opening and reading are both inside the try, so the refusal may come from either.
            // Reaching ADD_FAILURE means that neither threw and the cut file passed for a shorter
            // recording.
            AudioFileReader reader (cut);
            juce::AudioBuffer<float> buffer (2, static_cast<int> (reader.getFacts().numFrames));
            reader.readNext (buffer, buffer.getNumSamples());
            ADD_FAILURE() << "read to the end";
        }
        catch (const ToolError& error)
        {
            EXPECT_EQ (error.getExitCode(), ExitCode::badInputFile);
            EXPECT_TRUE (juce::String (error.what()).contains ("cut short")) << error.what();
        }
    }
}
} // namespace zel::host
