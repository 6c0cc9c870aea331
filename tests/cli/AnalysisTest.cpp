// Hum analysis on generated recordings: where the hum is, and whether there is any.
#include "HumScenes.h"
#include "ToolTestSupport.h"

#include "analysis/FundamentalPath.h"
#include "audio/AudioFileWriter.h"
#include "jobs/AnalyzeJob.h"

#include <sndfile.h>

namespace zel::host
{
namespace
{
constexpr double sceneRate = 48000.0;

// Takes the audio through a real file, because analyze() reads from a path: the samples are
// written as 24-bit WAV and committed before the analysis opens them. Tests pass the same file
// name for scene after scene, so a result must be used as returned here and not read again from
// the file later.
HumAnalysis analyseInMemory (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    AudioFileWriter writer (file, AudioFileFormat (SF_FORMAT_WAV | SF_FORMAT_PCM_24), sampleRate, audio.getNumChannels());
    writer.write (audio, audio.getNumSamples());
    writer.commit();
    return analyze (file, SettingLimits(), false, {}).analysis;
}

// A path that stays at hz whatever the time, for hum that does not move.
std::function<double (double)> steady (double hz)
{
    return [hz] (double) { return hz; };
}

/** The RMS distance, in Hz, between the fundamental's path as analysis drew it and the true one,
    every tenth of a second through the recording. */
double rmsErrorAlong (const HumAnalysis& analysis, const std::function<double (double)>& truth)
{
    // Squaring keeps errors of opposite sign from cancelling: a path 0.05 Hz too high for one half
    // and 0.05 Hz too low for the other gives 0.05, not 0. A recording of 20 s is sampled at about
    // 200 points. The analysis must cover more than 0 s, or there is nothing to divide by.
    const FundamentalPath path (analysis);
    double sum = 0.0;
    int count = 0;

    for (auto t = 0.0; t < analysis.seconds; t += 0.1, ++count)
        sum += std::pow (path.hzAt (t) - truth (t), 2.0);

    return std::sqrt (sum / count);
}

/** A recording made at a rate, with the hum's true path when it has one. */
struct Scene
{
    juce::String name;
    double sampleRate;
    // Builds the audio when called, so the list of 18 scenes holds recipes and the test has one 20
    // s buffer of them in memory at a time.
    std::function<juce::AudioBuffer<float> (double rate)> make;
    std::function<double (double)> humPath; // empty: no hum; else the fundamental's path, to be held within 0.05 Hz RMS
};

constexpr double sceneSeconds = 20.0;

// The music comes in by value, so the hum is mixed into this function's own copy. The hum takes
// its channel count from the music but its length from sceneSeconds, so the music has to be made
// with that length too.
juce::AudioBuffer<float> humOver (juce::AudioBuffer<float> music, double rate, double humDb, const std::function<double (double)>& path)
{
    HumScenes::mixInto (music, HumScenes::hum (music.getNumChannels(), rate, sceneSeconds, humDb, path));
    return music;
}

// The first three harmonics of a 50 Hz hum, so that each note of the bass line lands on a
// frequency where the hum is to be found.
const std::vector<double> notesOnTheHarmonics { 50.0, 100.0, 150.0 };

std::vector<Scene> movingAndHiddenHumScenes()
{
    // Over the 20 s of a scene the drift runs from 49.0 to 51.0 Hz. The wobble makes one full turn
    // in that time: 50.3 Hz at 5 s, back through 50.0 at 10 s, 49.7 Hz at 15 s. An analysis that
    // gave one average frequency for the whole file would miss the 0.05 Hz limit on both.
    const auto drifting = [] (double t) { return 49.0 + 0.1 * t; };
    const auto wobbling = [] (double t) { return 50.0 + 0.3 * std::sin (juce::MathConstants<double>::twoPi * t / 20.0); };
    const auto roomTone = [] (double rate) { return HumScenes::pinkNoise (2, rate, sceneSeconds, -40.0, 21); };
    const auto loudMusic = [] (double rate) { return HumScenes::pinkNoise (2, rate, sceneSeconds, -20.0, 22); };
    const auto bassOnHarmonics = [] (double rate) {
        auto bass = HumScenes::bassLine (2, rate, sceneSeconds, -20.0, 4, notesOnTheHarmonics);
        HumScenes::mixInto (bass, HumScenes::pinkNoise (2, rate, sceneSeconds, -70.0, 9));
        return bass;
    };

    // The call needs a vector for the onsets; these scenes have no use for them.
    const auto pluckedBass = [] (double rate) {
        std::vector<double> onsets;
        return HumScenes::pluckedBassOnHarmonics (rate, sceneSeconds, onsets);
    };

    std::vector<Scene> scenes;

    // The makers below capture by value because they run after this function has returned, when
    // its local lambdas no longer exist. Each also takes the rate as an argument, which the test
    // fills from the scene's own sampleRate.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        scenes.push_back ({ "hum drifting 0.1 Hz/s", rate, [=] (double r) { return humOver (roomTone (r), r, -30.0, drifting); }, drifting });
        scenes.push_back ({ "hum wobbling 0.3 Hz, 15 dB under broadband music", rate,
                            [=] (double r) { return humOver (loudMusic (r), r, -35.0, wobbling); }, wobbling });
        scenes.push_back ({ "hum 15 dB under a bass line on its harmonics", rate,
                            [=] (double r) { return humOver (bassOnHarmonics (r), r, -35.0, steady (50.0)); }, steady (50.0) });
        // The quality benchmark's: six harmonics, every one of them under a note most of the time.
        scenes.push_back ({ "hum with six harmonics 25 dB under plucked bass notes on them", rate,
                            [=] (double r) {
                                auto audio = pluckedBass (r);
                                HumScenes::mixInto (audio, HumScenes::slopedHum (1, r, sceneSeconds, -35.0, 6, 3.0, steady (50.0)));
                                return audio;
                            },
                            steady (50.0) });
        // The same two bass parts as above without the hum. They keep the scenes above honest: an
        // analysis that took notes on the harmonics for hum would pass those and fail here. The
        // empty path marks them as free of hum.
        scenes.push_back ({ "a bass line on the harmonics of 50 Hz", rate, bassOnHarmonics, {} });
        scenes.push_back ({ "plucked bass notes on the harmonics of 50 Hz", rate, pluckedBass, {} });
    }

    return scenes;
}
} // namespace

using HumAnalysisOfARecording = ScratchFolder;

// The hum is mixed in at -50 dB against noise at -40 dB. The frequencies lie on and beside 50 and
// 60 Hz, so an analysis that snapped to the nearest round value would fail: answering 50.0 for
// 49.7 is 0.3 Hz off, six times the tolerance.
TEST_F (HumAnalysisOfARecording, FindsTheFundamentalWithinFiveHundredthsOfAHertzUnderPinkNoise)
{
    for (const auto hz : { 49.7, 50.0, 50.3, 59.6, 60.0, 60.4 })
    {
        SCOPED_TRACE (juce::String (hz) + " Hz");
        auto audio = HumScenes::pinkNoise (2, sceneRate, 10.0, -40.0, 7);
        HumScenes::mixInto (audio, HumScenes::hum (2, sceneRate, 10.0, -50.0, steady (hz)));

        const auto analysis = analyseInMemory (file ("hum.wav"), audio, sceneRate);

        EXPECT_TRUE (analysis.hum) << analysis.reason;
        EXPECT_NEAR (analysis.fundamental, hz, 0.05);
        // An assertion, since the lines below index the first harmonic.
        ASSERT_GE (analysis.harmonics.size(), 8u);
        EXPECT_TRUE (analysis.harmonics[0].present);
        std::cout << "[ measured ] hum at " << hz << " Hz: found " << juce::String (analysis.fundamental, 4)
                  << " Hz (error " << juce::String (analysis.fundamental - hz, 4) << "), harmonics present "
                  << analysis.presentHarmonics().size() << ", fundamental "
                  << juce::String (analysis.harmonics[0].prominenceDb, 1) << " dB above its floor\n";
    }
}

// Cases come in pairs, the same recording with and without hum, so that the hum alone can account
// for a different verdict.
TEST_F (HumAnalysisOfARecording, TellsHumUnderMusicAndSpeechFromMusicAndSpeechAlone)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> audio;
        double sampleRate;
        bool hum;
        // Read only when hum is true; the other cases hold 0.
        double hz;
    };

    std::vector<Case> cases;

    for (const auto seed : { 3, 5, 8 })
    {
        auto bass = HumScenes::bassLine (2, sceneRate, 10.0, -20.0, seed);
        HumScenes::mixInto (bass, HumScenes::pinkNoise (2, sceneRate, 10.0, -70.0, seed));
        // Copied before the bass is moved into its case, so both cases hold the same notes and
        // noise. The hum goes in at -45 dB, 25 dB under the bass.
        auto hummy = bass;
        HumScenes::mixInto (hummy, HumScenes::hum (2, sceneRate, 10.0, -45.0, steady (50.0)));
        cases.push_back ({ "bass line", std::move (bass), sceneRate, false, 0.0 });
        cases.push_back ({ "bass line over 50 Hz hum", std::move (hummy), sceneRate, true, 50.0 });
    }

    double speechRate = 0.0;
    // The call also supplies the rate. An empty buffer leads to the else branch, so the divisions
    // by speechRate are reached only when there is speech.
    auto speech = HumScenes::speech (speechRate);

    if (speech.getNumSamples() > 0)
    {
        HumScenes::mixInto (speech, HumScenes::pinkNoise (1, speechRate, speech.getNumSamples() / speechRate, -70.0, 4));
        auto hummy = speech;
        HumScenes::mixInto (hummy, HumScenes::hum (1, speechRate, speech.getNumSamples() / speechRate, -45.0, steady (60.0)));
        cases.push_back ({ "speech", std::move (speech), speechRate, false, 0.0 });
        cases.push_back ({ "speech over 60 Hz hum", std::move (hummy), speechRate, true, 60.0 });
    }
    else
    {
        std::cout << "[ skipped  ] the speech cases: espeak-ng is not installed\n";
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto analysis = analyseInMemory (file ("scene.wav"), c.audio, c.sampleRate);

        EXPECT_EQ (analysis.hum, c.hum) << analysis.reason;

        if (c.hum)
        {
            EXPECT_NEAR (analysis.fundamental, c.hz, 0.05);
        }

        std::cout << "[ measured ] " << c.name << ": " << (analysis.hum ? "hum" : "no hum") << ", " << analysis.reason << "\n";
    }
}

TEST_F (HumAnalysisOfARecording, KeepsHoldOfHumThatDriftsOrHidesAndFindsNoneInMusicAlone)
{
    for (const auto& scene : movingAndHiddenHumScenes())
    {
        SCOPED_TRACE (scene.name + " at " + juce::String (scene.sampleRate));
        const auto analysis = analyseInMemory (file ("scene.wav"), scene.make (scene.sampleRate), scene.sampleRate);
        // A std::function converts to false when it is empty, so the path serves both as the
        // expected verdict and as the truth to measure against.
        const auto hasHum = static_cast<bool> (scene.humPath);

        EXPECT_EQ (analysis.hum, hasHum) << analysis.reason;
        std::cout << "[ measured ] " << scene.name << " at " << scene.sampleRate << " Hz: "
                  << (analysis.hum ? "hum" : "no hum") << ", " << analysis.reason;

        // A wrong verdict has already been reported above; the path is compared only where there
        // is a true one and the analysis found hum.
        if (hasHum && analysis.hum)
        {
            const auto error = rmsErrorAlong (analysis, scene.humPath);
            EXPECT_LE (error, 0.05);
            std::cout << "; fundamental " << juce::String (error, 4) << " Hz RMS from the true path";
        }

        std::cout << "\n";
    }
}

// Checks three things per case: the verdict, the number of stretches, and where each begins and
// ends. An empty hum list stands for a file in which no stretch may be reported.
TEST_F (HumAnalysisOfARecording, SaysWhereHumStartsAndStopsAndCallsNoHumFreeStretchHum)
{
    using Stretches = std::vector<std::pair<double, double>>;

    struct Case
    {
        const char* name;
        double seconds;
        Stretches hum;      // where the hum is switched on
        bool music, silent; // a bass line throughout; nothing at all, not even room tone
    };

    const Case cases[] = {
        { "hum in the first third", 30.0, { { 0.0, 10.0 } }, false, false },
        { "hum in the middle third, music throughout", 30.0, { { 10.0, 20.0 } }, true, false },
        { "hum in the last third", 30.0, { { 20.0, 30.0 } }, false, false },
        { "hum after 3 s of silence", 13.0, { { 3.0, 13.0 } }, false, false },
        { "hum switched on and off twice", 36.0, { { 4.0, 14.0 }, { 22.0, 32.0 } }, false, false },
        { "hum over the whole file", 30.0, { { 0.0, 30.0 } }, false, false },
        { "silence only", 30.0, {}, false, true },
        { "music only", 30.0, {}, true, false },
    };

    // An edge lies within about a hop (1.4 s) of the switch; see HumSegments.h.
    constexpr double edgeTolerance = 1.5;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new AudioBuffer does not zero its samples, so it has to be cleared: the silent case is
        // analysed as it stands here, while the others replace it with room tone.
        juce::AudioBuffer<float> audio (2, static_cast<int> (c.seconds * sceneRate));
        audio.clear();

        if (! c.silent)
            audio = HumScenes::pinkNoise (2, sceneRate, c.seconds, -65.0, 31);

        if (c.music)
            HumScenes::mixInto (audio, HumScenes::bassLine (2, sceneRate, c.seconds, -25.0, 32));

        if (! c.hum.empty())
        {
            // Made for the full length and then cut down to the listed stretches, so their times
            // count from the start of the file. At -35 dB the hum is 30 dB over the room tone and
            // 10 dB under the bass.
            auto hum = HumScenes::hum (2, sceneRate, c.seconds, -35.0, steady (50.0));
            HumScenes::keepOnly (hum, sceneRate, c.hum);
            HumScenes::mixInto (audio, hum);
        }

        const auto analysis = analyseInMemory (file ("scene.wav"), audio, sceneRate);

        EXPECT_EQ (analysis.hum, ! c.hum.empty()) << analysis.reason;
        // The counts must match before the loop indexes the segments. This also catches surplus
        // stretches: two for the hum switched on twice, none for silence or music.
        ASSERT_EQ (analysis.segments.size(), c.hum.size());
        juce::String where;

        for (size_t i = 0; i < c.hum.size(); ++i)
        {
            const auto& found = analysis.segments[i];
            // With hum from 10 to 20 s, a start from 8.5 to 11.5 s and an end from 18.5 to 21.5 s
            // pass.
            EXPECT_NEAR (found.start, c.hum[i].first, edgeTolerance);
            EXPECT_NEAR (found.end, c.hum[i].second, edgeTolerance);
            EXPECT_NEAR (found.fundamental, 50.0, 0.05);
            where << " " << juce::String (found.start, 1) << "-" << juce::String (found.end, 1) << " s";
        }

        std::cout << "[ measured ] " << c.name << ": " << (analysis.hum ? "hum" : "no hum") << where << ", "
                  << analysis.reason << "\n";
    }
}
} // namespace zel::host
