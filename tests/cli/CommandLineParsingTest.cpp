// The command line as the parser reads it, in process: every way a command line can be refused,
// with its exact message, and what an accepted one asks for.
#include "base/ToolError.h"
#include "commands/CommandLine.h"

#include <gtest/gtest.h>

namespace zel::host
{
namespace
{
// The line is split at white space and quotes mean nothing special, so no argument in these tests
// can hold a space. An empty line gives no arguments at all.
Invocation parsed (const juce::String& commandLine)
{
    return CommandLine::parse (juce::StringArray::fromTokens (commandLine, false));
}

/** The message the parser refuses the command line with (its exit code must be that of a bad
    command line); empty when it accepts it. */
juce::String refusalOf (const juce::String& commandLine)
{
    // Only a ToolError counts as a refusal; any other exception escapes and fails the test. A
    // wrong exit code is noted without stopping, so the message is still returned and compared.
    try
    {
        parsed (commandLine);
        return {};
    }
    catch (const ToolError& error)
    {
        EXPECT_EQ (error.getExitCode(), ExitCode::badCommandLine) << commandLine;
        return error.what();
    }
}
} // namespace

// The table also fixes which complaint wins when several could apply, so reordering the parser's
// checks can break a case even if each check still works.
TEST (CommandLineParsing, RefusesEachMistakeWithItsOwnMessage)
{
    struct Case
    {
        const char* commandLine;
        const char* message;
    };
    // Numbers are tried just outside their ranges, as 65 for at most 64 or 601 for at most 600. A
    // value may pass one check and fail the next: "x" is no number, 2.5 is a number but not a
    // whole one, and 20 bits lies between 16 and 32 but is not one of the three sizes. The
    // --subtract cases put the clashing option on either side of it, so the clash must be found
    // whatever the order.
    const Case cases[] = {
        { "render a.wav --bundle", "--bundle needs a value" },
        { "render a.wav b.wav --rows-to", "--rows-to needs a value" },
        { "render a.wav b.wav --json", "--json is not an option of render" },
        { "render a.wav b.wav --rate 44100", "--rate is not an option of render" },
        { "analyze --program 1 x.wav", "--program is not an option of analyze" },
        { "plot x.png --subtract", "--subtract is not an option of plot" },
        { "generate x.wav --bundle y", "--bundle is not an option of generate" },
        { "clean --help", "unknown command \"clean\"" },
        { "info x.wav", "info takes no file names" },
        { "analyze --json", "analyze takes FILE..." },
        { "report a.wav b.wav", "report takes IN.wav" },
        { "render a.wav b.wav c.wav", "render takes IN.wav OUT.wav" },
        { "render a.wav b.wav --jobs 2", "--jobs needs --out-dir (a batch)" },
        { "render a.wav b.wav --report r.csv", "--report needs --out-dir (a batch)" },
        { "render a.wav b.wav --out-dir d --report r.txt", "--report writes .csv or .json, not \"r.txt\"" },
        { "render a.wav b.wav --jobs 65 --out-dir d", "--jobs takes a whole number from 1 to 64, not \"65\"" },
        { "render a.wav b.wav --subtract --program 1", "--program sets up the plug-in; --subtract takes the hum out without it" },
        { "render a.wav b.wav --subtract --track --bundle x", "--bundle sets up the plug-in; --subtract takes the hum out without it" },
        { "render a.wav b.wav --auto --subtract", "--auto sets up the plug-in; --subtract takes the hum out without it" },
        { "render a.wav b.wav --subtract --host-bypass", "--host-bypass sets up the plug-in; --subtract takes the hum out without it" },
        { "report a.wav --block 64 --subtract", "--block sets up the plug-in; --subtract takes the hum out without it" },
        { "report a.wav --subtract --set freq=60", "--set sets up the plug-in; --subtract takes the hum out without it" },
        { "render a.wav b.wav --block 2.5", "--block takes a whole number from 1 to 1048576, not \"2.5\"" },
        { "render a.wav b.wav --block x", "--block needs a number, not \"x\"" },
        { "render a.wav b.wav --set =3", "--set needs ID=VALUE, as in freq=60, not \"=3\"" },
        { "render a.wav b.wav --set freq=", "--set needs ID=VALUE, as in freq=60, not \"freq=\"" },
        { "render a.wav b.wav --format bogus", "--format takes one of wav, rf64, w64, aiff, flac, ogg, opus, mp3, not \"bogus\"" },
        { "render a.wav b.wav --format flac:32", "FLAC takes 16 or 24 after the colon, not \"32\"" },
        { "render a.wav b.wav --format ogg:16", "--format ogg takes no encoding; Ogg Vorbis is always Vorbis" },
        { "render a.wav b.wav --format wav:8", "WAV takes 16, 24, 32 or float after the colon, not \"8\"" },
        { "plot x.png --rate 8000.5", "--rate takes a whole number from 8000 to 768000, not \"8000.5\"" },
        { "generate x.wav --seconds 0", "--seconds takes a length from above 0 to 600" },
        { "generate x.wav --seconds 601", "--seconds takes a length from above 0 to 600" },
        { "generate x.wav --seconds abc", "--seconds needs a number, not \"abc\"" },
        { "generate x.wav --mains 5", "--mains takes a frequency from 10 to 1000 Hz" },
        { "generate x.wav --bits 20", "--bits takes 16, 24 or 32 (float)" },
        { "generate x.wav --channels 3", "--channels takes a whole number from 1 to 2, not \"3\"" },
    };

    // The whole message is compared, with the pointer to --help that each of these refusals ends
    // in. An accepted line gives an empty string and so fails here too.
    for (const auto& c : cases)
        EXPECT_EQ (refusalOf (c.commandLine), juce::String (c.message) + " (see mulvo-host --help)") << c.commandLine;
}

TEST (CommandLineParsing, ANonNumberInSetIsNamedByTheParameter)
{
    // These messages carry the whole ID=VALUE text and no pointer to --help, unlike the table
    // above. "inf" is refused along with plain words, although number parsers commonly read it as
    // infinity.
    for (const juce::String value : { "freq=abc", "freq=inf" })
        EXPECT_EQ (refusalOf ("render a.wav b.wav --set " + value), value + " is not a number; --set takes plain values, as in freq=60");
}

TEST (CommandLineParsing, HelpWinsWhereverItIsAsked)
{
    // Help is found before the unknown --loud is complained about, and render is not asked for its
    // file names. The command's own name is still checked first: "clean --help" is refused in the
    // table above.
    for (const auto* commandLine : { "", "help", "--help", "-h", "render --help", "render a.wav -h --loud" })
        EXPECT_EQ (parsed (commandLine).command, "help") << commandLine;
}

TEST (CommandLineParsing, ABatchHandsEachFileTheRenderOptionsButNotItsOwn)
{
    // File names and options are mixed on purpose: b.wav follows --auto, which takes no value and
    // so must not swallow it.
    const auto invocation = parsed ("render a.wav --out-dir out --auto b.wav --jobs 2 --host-bypass --report r.json"
                                    " --set q=25 --block 64 --format flac:16");

    EXPECT_EQ (invocation.files, juce::StringArray ({ "a.wav", "b.wav" }));
    // What is handed on is the original text in its original order, each option with its value.
    // The options that belong to the batch, --out-dir, --jobs and --report, are left out with
    // their values. The same options are also read into the fields checked below.
    EXPECT_EQ (invocation.fileOptions, juce::StringArray ({ "--auto", "--host-bypass", "--set", "q=25", "--block", "64", "--format", "flac:16" }));
    // A relative folder is resolved against the directory the process runs in, so the field holds
    // a full path.
    EXPECT_EQ (invocation.outDir, juce::File::getCurrentWorkingDirectory().getChildFile ("out"));
    EXPECT_EQ (invocation.jobs, 2);
    EXPECT_TRUE (invocation.automatic);
    EXPECT_TRUE (invocation.settings.hostBypass);
    // This one has to stop the test on failure, because the next two lines index the first
    // assignment.
    ASSERT_EQ (invocation.settings.assignments.size(), 1u);
    EXPECT_EQ (invocation.settings.assignments[0].id, "q");
    EXPECT_EQ (invocation.settings.assignments[0].value, 25.0);
    EXPECT_EQ (invocation.blockSize, 64);
}

TEST (CommandLineParsing, GenerateTakesItsRecordingsShape)
{
    // Each option is given a value of its own, so two fields filled from the wrong options would
    // show. Exact comparison of the doubles is sound because 2.5, 44100 and 60 have exact binary
    // forms.
    const auto invocation = parsed ("generate x.flac --seconds 2.5 --rate 44100 --channels 1 --mains 60 --bits 16");

    EXPECT_EQ (invocation.seconds, 2.5);
    EXPECT_EQ (invocation.sampleRate, 44100.0);
    EXPECT_EQ (invocation.channels, 1);
    EXPECT_EQ (invocation.mainsFrequency, 60.0);
    EXPECT_EQ (invocation.bits, 16);
}
} // namespace zel::host
