// Many files at once, as a user runs it: one broken file among good ones.
#include "ToolTestSupport.h"

#include "audio/AudioFileReader.h"
#include "audio/TestSignal.h"
#include "audio/WavOutput.h"

namespace zel::host
{
using Batch = ScratchFolder;

TEST_F (Batch, OneBrokenFileDoesNotStopTheOthersAndEachOutputIsWhatASingleRunGives)
{
    HummyRecording recording;
    recording.seconds = 2.0;
    const auto audio = recording.make();

    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        WavOutput wav (file (name), recording.sampleRate, recording.numChannels, 24);
        wav.write (audio, audio.getNumSamples());
        wav.commit();
    }

    file ("broken.wav").replaceWithText ("not audio");
    file ("out").createDirectory();

    const auto run = runTool (folder, { "render", "a.wav", "broken.wav", "b.wav", "c.wav", "--out-dir", "out",
                                        "--jobs", "2", "--report", "report.csv", "--residual", "--set", "harmonics=6" });

    EXPECT_EQ (run.exitCode, 3);
    EXPECT_EQ (run.err, "mulvo-host: \"" + file ("broken.wav").getFullPathName() + "\" is not a WAV file\n");
    EXPECT_TRUE (run.out.contains ("3 of 4 files cleaned; failed: broken.wav")) << run.out;
    EXPECT_FALSE (file ("out/broken.wav").exists());

    // The report: a header, six harmonics for each good file, one line for the broken one.
    const auto report = juce::StringArray::fromLines (file ("report.csv").loadFileAsString().trim());
    EXPECT_EQ (report.size(), 1 + 3 * 6 + 1);

    const auto single = runTool (folder, { "render", "b.wav", "single.wav", "--residual", "--set", "harmonics=6" });
    ASSERT_EQ (single.exitCode, 0);
    EXPECT_EQ (bytesOf (file ("out/b.wav")), bytesOf (file ("single.wav")));
    EXPECT_EQ (bytesOf (file ("out/b.residual.wav")), bytesOf (file ("single.residual.wav")));

    // What was removed, as float: the hum the plug-in took, not the whole recording.
    const AudioFileReader residual (file ("out/b.residual.wav"));
    EXPECT_EQ (residual.getFacts().format.describe(), juce::String ("WAV, 32-bit float"));
    EXPECT_EQ (residual.getFacts().numFrames, audio.getNumSamples());
}

TEST_F (Batch, BatchOptionsNeedAnOutputFolder)
{
    const auto run = runTool (folder, { "render", "a.wav", "b.wav", "--jobs", "2" });
    EXPECT_EQ (run.exitCode, 2);
    EXPECT_TRUE (run.err.contains ("--jobs needs --out-dir")) << run.err;

    const auto missing = runTool (folder, { "render", "a.wav", "--out-dir", "nowhere" });
    EXPECT_EQ (missing.exitCode, 5);
    EXPECT_TRUE (missing.err.contains ("does not exist")) << missing.err;
}
} // namespace zel::host
