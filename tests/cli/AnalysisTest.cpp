// Hum analysis on generated recordings: where the hum is, and whether there is any.
#include "HumScenes.h"
#include "ToolTestSupport.h"

#include "audio/AudioFileWriter.h"
#include "jobs/AnalyzeJob.h"

#include <sndfile.h>

namespace
{
constexpr double sceneRate = 48000.0;

HumAnalysis analyseInMemory (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    AudioFileWriter writer (file, AudioFileFormat (SF_FORMAT_WAV | SF_FORMAT_PCM_24), sampleRate, audio.getNumChannels());
    writer.write (audio, audio.getNumSamples());
    writer.commit();
    return analyze (file, SettingLimits(), false, {}).analysis;
}

std::function<double (double)> steady (double hz)
{
    return [hz] (double) { return hz; };
}
} // namespace

using HumAnalysisOfARecording = ScratchFolder;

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
        ASSERT_GE (analysis.harmonics.size(), 8u);
        EXPECT_TRUE (analysis.harmonics[0].present);
        std::cout << "[ measured ] hum at " << hz << " Hz: found " << juce::String (analysis.fundamental, 4)
                  << " Hz (error " << juce::String (analysis.fundamental - hz, 4) << "), harmonics present "
                  << analysis.presentHarmonics().size() << ", fundamental "
                  << juce::String (analysis.harmonics[0].prominenceDb, 1) << " dB above its floor\n";
    }
}

TEST_F (HumAnalysisOfARecording, TellsHumUnderMusicAndSpeechFromMusicAndSpeechAlone)
{
    struct Case
    {
        const char* name;
        juce::AudioBuffer<float> audio;
        double sampleRate;
        bool hum;
        double hz;
    };

    std::vector<Case> cases;

    for (const auto seed : { 3, 5, 8 })
    {
        auto bass = HumScenes::bassLine (2, sceneRate, 10.0, -20.0, seed);
        HumScenes::mixInto (bass, HumScenes::pinkNoise (2, sceneRate, 10.0, -70.0, seed));
        auto hummy = bass;
        HumScenes::mixInto (hummy, HumScenes::hum (2, sceneRate, 10.0, -45.0, steady (50.0)));
        cases.push_back ({ "bass line", std::move (bass), sceneRate, false, 0.0 });
        cases.push_back ({ "bass line over 50 Hz hum", std::move (hummy), sceneRate, true, 50.0 });
    }

    double speechRate = 0.0;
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
