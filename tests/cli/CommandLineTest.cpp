// The tool as a user runs it: a separate process, its exit code, its one-line errors, and the
// files it leaves behind.
#include "ToolTestSupport.h"
#include "tests/support/WavFixture.h"

namespace zel::host
{
// Fills the scratch folder, before each test, with one good recording and a set of inputs that are
// each wrong in one way, so that a refusal can be traced to a single cause. The base class sets up
// first, before file() is used.
class ToolCommandLine : public ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        WavFixture fixture;
        fixture.write (file ("good.wav"), hummyRecording (48000.0, 2, 1.0));

        file ("text.wav").replaceWithText ("not audio at all\n");

        // One second of stereo at 48 kHz in 24 bits is 48000 * 2 * 3 = 288000 bytes. With 1000
        // bytes cut off, 287000 are left, and the refusal quotes both numbers. A change to the
        // fixture's default bit depth would change that message.
        WavFixture cut;
        cut.bytesCutOff = 1000;
        cut.write (file ("cut.wav"), hummyRecording (48000.0, 2, 1.0));

        // The audio has one channel while three are declared, and the refusal expected below names
        // three: the declared count is what the tool must go by.
        WavFixture threeChannels;
        threeChannels.declaredChannels = 3;
        threeChannels.write (file ("three.wav"), hummyRecording (48000.0, 1, 1.0));

        WavFixture eightBit;
        eightBit.bitsPerSample = 8;
        eightBit.write (file ("eight.wav"), hummyRecording (48000.0, 2, 1.0));

        file ("folder").createDirectory();

        // Looks like a bundle but holds no loadable module.
        file ("broken.vst3/Contents/x86_64-linux").createDirectory();
        file ("broken.vst3/Contents/x86_64-linux/broken.so").replaceWithText ("not a shared object");

        // Stands in the place of an output. Its text shows whether a render that failed or was
        // stopped touched a file that was already there.
        file ("existing.wav").replaceWithText ("what was here before");
    }
};

// Runs each bad command line as a process of its own and checks the exit code, the single error
// line and that the folder is as it was.
TEST_F (ToolCommandLine, BadInputFailsWithOneLineItsExitCodeAndNoOutput)
{
    struct Case
    {
        juce::String arguments, message;
        int exitCode;
    };
    // The exit codes fall into groups: 2 for the command line and the settings in it, 3 for the
    // input audio, 4 for the plug-in and 5 for the place of the output. The messages are
    // fragments, looked for anywhere in the error line.
    const Case cases[] = {
        { "render missing.wav out.wav", "\"" + file ("missing.wav").getFullPathName() + "\" does not exist", 3 },
        { "render folder out.wav", "is a folder, not a WAV file", 3 },
        { "render text.wav out.wav", "text.wav\" is not a WAV file", 3 },
        { "render cut.wav out.wav", "cut.wav\" is cut short: its header promises 288000 bytes of audio but only 287000 follow", 3 },
        { "render three.wav out.wav", "has 3 channels; only mono and stereo files can be processed", 3 },
        { "render eight.wav out.wav", "holds 8-bit integer audio; only 16-, 24- and 32-bit integer and 32-bit float WAV can be processed", 3 },
        { "render cut.wav existing.wav", "is cut short", 3 },
        { "render good.wav out.wav --program Hiss", "unknown program \"Hiss\"; choose 0 to 4 or one of: 50 Hz (EU), 60 Hz (US), Strong 50 Hz, Gentle 60 Hz, Buzz Kill", 2 },
        { "render good.wav out.wav --program 5", "unknown program \"5\"", 2 },
        { "render good.wav out.wav --set gain=3", "unknown parameter \"gain\"; ZEL MULVO has freq, harmonics, depth, q, bypass", 2 },
        { "render good.wav out.wav --set freq=70", "freq=70 is out of range: freq takes 45 to 65", 2 },
        { "render good.wav existing.wav --set depth=2.9", "depth=2.9 is out of range: depth takes 3 to 48", 2 },
        { "render good.wav out.wav --set harmonics=9", "harmonics=9 is out of range: harmonics takes whole numbers from 1 to 8", 2 },
        { "render good.wav out.wav --set harmonics=2.5", "harmonics=2.5 is not allowed: harmonics takes whole numbers from 1 to 8", 2 },
        { "render good.wav out.wav --set bypass=2", "bypass=2 is out of range: bypass takes 0 (Off) or 1 (On)", 2 },
        { "render good.wav out.wav --set q=wide", "q=wide is not a number", 2 },
        { "render good.wav out.wav --set q", "--set needs ID=VALUE", 2 },
        { "render good.wav out.wav --block 0", "--block takes a whole number from 1 to 1048576", 2 },
        { "render good.wav", "render takes IN.wav OUT.wav", 2 },
        { "render good.wav out.wav --loud", "unknown option \"--loud\"", 2 },
        { "clean good.wav out.wav", "unknown command \"clean\"", 2 },
        { "render good.wav out.wav --bundle nowhere.vst3", "no plug-in at", 4 },
        { "render good.wav out.wav --bundle text.wav", "text.wav\" is not a VST3 bundle", 4 },
        { "render good.wav out.wav --bundle folder", "folder\" is not a VST3 bundle", 4 },
        { "render good.wav out.wav --bundle broken.vst3", "broken.vst3\" failed to load or holds no plug-in", 4 },
        { "render good.wav missing/out.wav", "the folder \"" + file ("missing").getFullPathName() + "\" does not exist", 5 },
        { "render good.wav folder", "it is a folder", 5 },
        { "plot missing/plot.png", "does not exist", 5 },
        { "generate out.wav --bits 8", "--bits takes a whole number from 16 to 32", 2 },
    };

    // Taken once for all cases, which share the folder: a file left behind by one case fails the
    // later ones as well, so the first failure is the one to look at.
    const auto before = listing (folder);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto run = runTool (folder, juce::StringArray::fromTokens (c.arguments, false));

        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_TRUE (run.err.startsWith ("mulvo-host: ")) << run.err;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
        // The first line break must be the last character: for "ab\n" both sides are 2. Empty
        // output would also pass, with -1 on both sides, but the check of the prefix above rules
        // it out.
        EXPECT_EQ (run.err.indexOfChar ('\n'), run.err.length() - 1) << "one line: " << run.err;
        EXPECT_EQ (listing (folder), before) << "files were left behind or changed";
    }
}

TEST_F (ToolCommandLine, RenderPrintsItsSummaryAndNothingElseWhenStderrIsNoTerminal)
{
    // Listed before the run, so that the new file can be added by hand and the two lists compared
    // as a whole.
    auto expectedFiles = listing (folder);
    // The arguments are given as a list because the program's name contains spaces, which
    // splitting a line would break up. The setting must win over the program: the summary has to
    // show Q 25.
    const auto run = runTool (folder, { "render", "good.wav", "clean.wav", "--program", "Strong 50 Hz", "--set", "q=25" });

    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");
    EXPECT_TRUE (run.out.contains ("2 \"Strong 50 Hz\"")) << run.out;
    EXPECT_TRUE (run.out.contains ("Q 25")) << run.out;
    EXPECT_TRUE (run.out.contains ("harmonic        Hz      before       after     removed")) << run.out;
    // A listing entry is the file's name, a colon and its size in bytes. Sorting with regard to
    // case puts the added entry where the listing has it.
    expectedFiles.add ("clean.wav:" + juce::String (file ("clean.wav").getSize()));
    expectedFiles.sort (false);
    EXPECT_EQ (listing (folder), expectedFiles) << "only the output is new";
    EXPECT_EQ (readWav (file ("clean.wav")).getNumSamples(), 48000);
}

TEST_F (ToolCommandLine, InfoListsWhatAHostSees)
{
    const auto run = runTool (folder, { "info" });

    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.err, "");

    // These are fragments of the output, checked one by one, so their order and the text between
    // them are free. The spaces inside them count, though: a change of column widths breaks the
    // test.
    for (const auto* expected : { "ZEL MULVO 0.1.0 by ZEL Audio (VST3, Fx)",
                                  "accepts mono > mono, stereo > stereo; refuses mono > stereo, stereo > mono",
                                  "latency     0 samples",
                                  "[host bypass]",
                                  "[program change]",
                                  "  4  Buzz Kill" })
        EXPECT_TRUE (run.out.contains (expected)) << expected << "\n"
                                                  << run.out;
}

TEST_F (ToolCommandLine, InterruptedRenderLeavesNothingBehind)
{
    ASSERT_EQ (runTool (folder, { "generate", "long.wav", "--seconds", "60" }).exitCode, 0);
    // Taken after long.wav is made, so that file belongs to what must be found unchanged.
    const auto before = listing (folder);

    // Blocks of one sample make the render slow enough to be stopped half-way through writing.
    const auto run = runTool (folder, { "render", "long.wav", "existing.wav", "--block", "1" }, 700);

    // By the shell's convention a process stopped by a signal reports 128 plus its number, and
    // SIGINT is 2.
    EXPECT_EQ (run.exitCode, 130);
    EXPECT_EQ (run.err, "mulvo-host: interrupted; nothing was written\n");
    EXPECT_EQ (listing (folder), before);
    // The listing shows only names and sizes, so the old content is compared as well.
    EXPECT_EQ (file ("existing.wav").loadFileAsString(), "what was here before");
}
} // namespace zel::host
