// ZEL MULVO in a real DAW: Debian's Ardour 7, headless. Ardour's scanner finds the bundle, a
// session is set up the way a user would set it up, saved, reopened in a new process and
// rendered through the plug-in; the result must be what mulvo-host renders for the same
// settings, bit for bit.

#include "tests/daw/HeadlessArdour.h"
#include "tests/support/WavFixture.h"

#include "hosting/EffectSession.h"
#include "hosting/HostedParameters.h"
#include "jobs/RenderJob.h"
#include "hosting/PluginBundle.h"
#include "audio/TestSignal.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zel::host
{
namespace
{
const juce::File builtBundle (ZEL_VST3_BUNDLE);

// How Ardour lists ZEL MULVO's parameters, by index. Index 5 is the "Bypass" that JUCE's wrapper
// adds and marks as the plug-in's bypass: Ardour's own bypass button switches that one.
const juce::StringArray parameterIdsByArdourIndex { "freq", "harmonics", "depth", "q", "bypass" };
constexpr int hostBypassIndex = 5;
constexpr int numArdourParameters = 6;

constexpr double recordingSeconds = 1.5;

/** A private folder under the build tree and a private Ardour home in it. The folder stays
    when the test fails, for a look at the session and Ardour's output. */
class DawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! HeadlessArdour::isInstalled())
            GTEST_SKIP() << "Ardour 7 is not installed (scripts/install-deps.sh --with-test-tools installs it)";

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = juce::File (ZEL_DAW_WORK_FOLDER)
                     .getChildFile (juce::File::createLegalFileName (juce::String (info->name()) + "-" + juce::Uuid().toDashedString()));
        ASSERT_TRUE (folder.createDirectory());
        ardour = std::make_unique<HeadlessArdour> (folder, builtBundle);

        const auto scan = ardour->scan();
        ASSERT_EQ (scan.exitCode, 0) << scan.output;
        ASSERT_TRUE (scan.output.contains ("Found Plugin: ZEL MULVO")) << scan.output;
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "Ardour's files are kept in " << folder.getFullPathName() << "\n";
        else if (folder.isDirectory())
            folder.deleteRecursively();
    }

    juce::File folder;
    std::unique_ptr<HeadlessArdour> ardour;
};

juce::String describeFailedRun (const HeadlessArdour::Run& run)
{
    return "exit code " + juce::String (run.exitCode) + ", output:\n" + run.output;
}

//==================================================================================================
TEST_F (DawTest, ScannerAndSessionShowTheBundleAsItIs)
{
    const auto cache = juce::XmlDocument::parse (ardour->scanCacheFile());
    ASSERT_NE (cache, nullptr) << "no cache entry from Ardour's VST3 scanner";
    const auto* info = cache->getChildByName ("VST3Info");
    ASSERT_NE (info, nullptr) << cache->toString();
    EXPECT_EQ (info->getStringAttribute ("name"), "ZEL MULVO");
    EXPECT_EQ (info->getStringAttribute ("vendor"), "ZEL Audio");
    EXPECT_EQ (info->getStringAttribute ("category"), "Fx");
    EXPECT_EQ (info->getIntAttribute ("n_inputs"), 2);
    EXPECT_EQ (info->getIntAttribute ("n_outputs"), 2);

    const auto shown = ardour->session ({ "describe", folder.getChildFile ("session").getFullPathName() });
    ASSERT_TRUE (shown.finished()) << describeFailedRun (shown);

    EXPECT_EQ (shown.valuesOf ("name"), juce::StringArray { "ZEL MULVO" });
    EXPECT_EQ (shown.valuesOf ("maker"), juce::StringArray { "ZEL Audio" });
    EXPECT_EQ (shown.valuesOf ("io"), juce::StringArray { "2 2" });
    EXPECT_EQ (shown.valuesOf ("latency"), juce::StringArray { "0" });
    EXPECT_EQ (shown.valuesOf ("program"),
               (juce::StringArray { "0 50 Hz (EU)", "1 60 Hz (US)", "2 Strong 50 Hz", "3 Gentle 60 Hz", "4 Buzz Kill" }));

    // Ardour hides the wrapper's program-change parameter and lists both bypass switches: the
    // plug-in's own, then the one the wrapper marks for the host.
    const auto parameters = parametersIn (shown);
    juce::StringArray labels;

    for (const auto& [index, parameter] : parameters)
        labels.add (parameter.label);

    EXPECT_EQ (labels, (juce::StringArray { "Freq", "Harmonics", "Depth", "Width", "Bypass", "Bypass" }));

    const auto plugin = PluginBundle::instantiate (PluginBundle::describe (ardour->installedBundle()), 48000.0, 512);

    for (int i = 0; i < parameterIdsByArdourIndex.size(); ++i)
        EXPECT_NEAR (parameters.at (i).normalised,
                     HostedParameters::find (*plugin, parameterIdsByArdourIndex[i])->getDefaultValue(), 1.0e-6)
            << "the default of " << parameterIdsByArdourIndex[i];
}

//==================================================================================================
/** One session: how a user sets it up, and the recording played through it. */
struct DawScenario
{
    const char* name;
    double sampleRate;
    int numChannels;
    double mainsFrequency;                         // of the test recording
    juce::String program;                          // chosen from Ardour's preset list first, when not empty
    std::vector<PluginSettings::Assignment> knobs; // then turned, in plain units
    bool hostBypass = false;                       // then Ardour's own bypass button

    PluginSettings settings() const { return { program, knobs, hostBypass }; }
};

// CTest lists each case with this; the struct's bytes would say nothing.
void PrintTo (const DawScenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

const DawScenario scenarios[] {
    { "Stereo48kDefaults", 48000.0, 2, 50.0, {}, {} },
    { "Stereo44k1Program", 44100.0, 2, 60.0, "60 Hz (US)", {} },
    { "Stereo96kProgram", 96000.0, 2, 50.0, "Strong 50 Hz", {} },
    { "MonoTrack", 48000.0, 1, 50.0, {}, { { "harmonics", 6.0 }, { "depth", 30.0 } } },
    { "EveryKnobTurned", 48000.0, 2, 60.0, {}, { { "freq", 60.0 }, { "harmonics", 7.0 }, { "depth", 36.5 }, { "q", 12.0 } } },
    { "EveryKnobTurnedAfterProgram", 48000.0, 2, 60.0, "Buzz Kill", { { "freq", 60.0 }, { "harmonics", 3.0 }, { "depth", 18.0 }, { "q", 9.5 } } },
    { "OwnBypassOn", 48000.0, 2, 50.0, {}, { { "freq", 55.5 }, { "harmonics", 2.0 }, { "depth", 40.0 }, { "q", 35.0 }, { "bypass", 1.0 } } },
    { "HostBypassOn", 48000.0, 2, 50.0, {}, { { "depth", 30.0 } }, true },
};

class DawScenarioTest : public DawTest, public ::testing::WithParamInterface<DawScenario>
{};

/** The recording as one buffer, from the per-channel files Ardour wrote. */
juce::AudioBuffer<float> readChannels (const juce::StringArray& files)
{
    juce::AudioBuffer<float> audio;

    for (int ch = 0; ch < files.size(); ++ch)
    {
        const auto channel = readWav (juce::File (files[ch]));

        if (ch == 0)
            audio.setSize (files.size(), channel.getNumSamples());

        if (channel.getNumChannels() != 1 || channel.getNumSamples() != audio.getNumSamples())
            return {};

        audio.copyFrom (ch, 0, channel, 0, 0, channel.getNumSamples());
    }

    return audio;
}

juce::StringArray filesIn (const juce::StringArray& numberedPaths)
{
    juce::StringArray files;

    for (const auto& entry : numberedPaths)
        files.add (entry.fromFirstOccurrenceOf (" ", false, false));

    return files;
}

RenderJob renderJob (const juce::File& input, const juce::File& output, const juce::PluginDescription& plugin,
                     const PluginSettings& settings)
{
    RenderJob job;
    job.input = input;
    job.output = output;
    job.plugin = plugin;
    job.settings = settings;
    return job;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto largest = 0.0f;

    for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (int i = 0; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));

    return largest;
}

TEST_P (DawScenarioTest, RendersAsMulvoHostAndKeepsItsSettingsAcrossReopening)
{
    const auto& scenario = GetParam();

    const auto plugin = PluginBundle::describe (ardour->installedBundle());
    const auto settings = scenario.settings();

    // What the user's steps amount to, as normalised values: the plug-in's own answer when a
    // host makes the same moves.
    EffectSession hosted (plugin, scenario.sampleRate, scenario.numChannels, 512);
    hosted.apply (settings);
    std::vector<double> expected (numArdourParameters, 0.0);

    for (int i = 0; i < parameterIdsByArdourIndex.size(); ++i)
        expected[static_cast<size_t> (i)] = HostedParameters::find (hosted.getPlugin(), parameterIdsByArdourIndex[i])->getValue();

    expected[hostBypassIndex] = scenario.hostBypass ? 1.0 : 0.0;

    juce::StringArray userSteps;

    for (const auto& knob : scenario.knobs)
    {
        auto* parameter = HostedParameters::find (hosted.getPlugin(), knob.id);
        userSteps.add (juce::String (parameterIdsByArdourIndex.indexOf (knob.id)) + "="
                       + juce::String (HostedParameters::normalisedFor (*parameter, knob.id, knob.value), 9));
    }

    if (scenario.hostBypass)
        userSteps.add (juce::String (hostBypassIndex) + "=1");

    const auto checkParameters = [&] (const HeadlessArdour::Run& run, const char* when) {
        const auto shown = parametersIn (run);
        ASSERT_EQ (shown.size(), static_cast<size_t> (numArdourParameters)) << run.output;

        for (int i = 0; i < numArdourParameters; ++i)
            EXPECT_NEAR (shown.at (i).normalised, expected[static_cast<size_t> (i)], 1.0e-6)
                << shown.at (i).label << " (Ardour's parameter " << i << ") " << when;
    };

    // The session, set up and saved.
    const auto frames = static_cast<int> (std::round (recordingSeconds * scenario.sampleRate));
    const auto sessionFolder = folder.getChildFile ("session").getFullPathName();
    juce::StringArray build { "build", sessionFolder, juce::String (static_cast<int> (scenario.sampleRate)),
                              juce::String (scenario.numChannels), juce::String (frames),
                              scenario.program.isEmpty() ? juce::String ("-") : scenario.program };
    build.addArray (userSteps);
    const auto built = ardour->session (build);
    ASSERT_TRUE (built.finished()) << describeFailedRun (built);
    checkParameters (built, "as set up");

    // The recording goes into the region's files, one per channel, as Ardour keeps them.
    const auto recording = HummyRecording { scenario.sampleRate, scenario.numChannels, recordingSeconds,
                                            scenario.mainsFrequency }
                               .make();
    const auto sources = filesIn (built.valuesOf ("source"));
    ASSERT_EQ (sources.size(), scenario.numChannels) << built.output;

    for (int ch = 0; ch < scenario.numChannels; ++ch)
    {
        juce::AudioBuffer<float> channel (1, recording.getNumSamples());
        channel.copyFrom (0, 0, recording, ch, 0, recording.getNumSamples());
        WavFixture { 3, 32, scenario.sampleRate }.write (juce::File (sources[ch]), channel);
    }

    // Reopened in a new process and rendered.
    const auto rendered = ardour->session ({ "render", sessionFolder, juce::String (frames) });
    ASSERT_TRUE (rendered.finished()) << describeFailedRun (rendered);
    checkParameters (rendered, "after reopening the session");

    const auto fromArdour = readChannels (filesIn (rendered.valuesOf ("rendered")));
    ASSERT_EQ (fromArdour.getNumChannels(), scenario.numChannels) << rendered.output;

    // The same recording and settings through mulvo-host.
    const auto input = folder.getChildFile ("input.wav");
    const auto reference = folder.getChildFile ("mulvo-host.wav");
    const auto ardourFile = folder.getChildFile ("ardour.wav");
    WavFixture { 3, 32, scenario.sampleRate }.write (input, recording);
    WavFixture { 3, 32, scenario.sampleRate }.write (ardourFile, fromArdour);
    const auto byHost = render (renderJob (input, reference, plugin, settings));
    const auto inArdour = render (renderJob (ardourFile, {}, plugin, settings)); // measures only

    const auto expectedAudio = readWav (reference);
    EXPECT_TRUE (identical (fromArdour, expectedAudio))
        << "Ardour's render differs from mulvo-host's by up to " << largestDifference (fromArdour, expectedAudio);

    // The hum as mulvo-host measures it: in Ardour's render, as mulvo-host's render leaves it.
    ASSERT_EQ (byHost.hum.rows.size(), inArdour.hum.rows.size());
    std::cout << scenario.name << ": ardour7-lua " << juce::String (built.seconds, 1) << " s to set up, "
              << juce::String (rendered.seconds, 1) << " s to reopen and render\n"
              << "  harmonic      input  mulvo-host     Ardour\n";

    for (size_t k = 0; k < byHost.hum.rows.size(); ++k)
    {
        const auto& expectedRow = byHost.hum.rows[k];
        const auto& ardourRow = inArdour.hum.rows[k];
        std::cout << "  " << juce::String (expectedRow.harmonic).paddedLeft (' ', 8)
                  << juce::String (expectedRow.beforeDb, 1).paddedLeft (' ', 11)
                  << juce::String (expectedRow.afterDb, 1).paddedLeft (' ', 12)
                  << juce::String (ardourRow.beforeDb, 1).paddedLeft (' ', 11) << "\n";
        EXPECT_NEAR (ardourRow.beforeDb, expectedRow.afterDb, 0.05) << "harmonic " << expectedRow.harmonic;
    }
}

INSTANTIATE_TEST_SUITE_P (Ardour, DawScenarioTest, ::testing::ValuesIn (scenarios),
                          [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace zel::host
