// The built LV2 bundle loaded through lilv, the library most LV2 hosts use: what a host's saved
// state, the factory presets and a host that offers no features get from it.

#include "Lv2Host.h"

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
using Settings = std::map<std::string, float>;

constexpr double sampleRate = 48000.0;

const StereoAudio& hummyAudio()
{
    static const auto audio = makeHummyAudio (sampleRate, 1.0);
    return audio;
}

void setPorts (Lv2Instance& instance, const Settings& settings)
{
    for (const auto& [symbol, value] : settings)
        instance.port (symbol) = value;
}

/** The audio of a fresh instance whose ports a host set to these values. */
StereoAudio renderWithPorts (Lv2World& world, const Settings& settings)
{
    Lv2Instance instance (world, Lv2Instance::HostFeatures::full);
    setPorts (instance, settings);
    return instance.process (hummyAudio(), 512);
}

/** Every value differs from its default, so that a parameter the state left out changes the sound. */
const Settings awayFromDefaults { { "freq", 57.3f }, { "harmonics", 7.0f }, { "depth", 33.3f }, { "q", 31.7f }, { "bypass", 0.0f } };

struct LilvStateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};
using StatePointer = std::unique_ptr<LilvState, LilvStateDeleter>;

/** Saves the state as a host writes it into a session file, and reads it back from that text. */
StatePointer throughSessionText (Lv2World& world, const LilvState& state)
{
    auto& urids = world.urids();
    char* text = lilv_state_to_string (world.world(), urids.mapFeature(), urids.unmapFeature(), &state,
                                       "urn:zel-audio:test:session-state", nullptr);
    StatePointer readBack { lilv_state_new_from_string (world.world(), urids.mapFeature(), text) };
    lilv_free (text);
    return readBack;
}
} // namespace

TEST (Lv2State, ASavedStateRestoresEveryParameterWithOrWithoutThePortValues)
{
    for (const auto bypass : { 0.0f, 1.0f })
    {
        for (const auto withPortValues : { true, false })
        {
            SCOPED_TRACE ("bypass " + std::to_string (bypass) + (withPortValues ? ", port values restored" : ", the plug-in's own state alone"));
            Lv2World world;
            auto settings = awayFromDefaults;
            settings["bypass"] = bypass;

            Lv2Instance saved (world, Lv2Instance::HostFeatures::full);
            setPorts (saved, settings);
            saved.process (hummyAudio(), 512);
            const StatePointer state { saved.saveState() };
            ASSERT_NE (state, nullptr);
            const auto session = throughSessionText (world, *state);
            ASSERT_NE (session, nullptr);

            Lv2Instance restored (world, Lv2Instance::HostFeatures::full);
            restored.restore (session.get(), withPortValues);

            const auto expected = renderWithPorts (world, settings);
            const auto actual = restored.process (hummyAudio(), 512);
            EXPECT_TRUE (actual.left == expected.left && actual.right == expected.right);

            if (bypass > 0.5f)
            {
                EXPECT_TRUE (actual.left == hummyAudio().left && actual.right == hummyAudio().right);
            }
        }
    }
}

TEST (Lv2Presets, EachPresetPlaysItsProgramAndLeavesBypassAlone)
{
    Lv2World world;
    const auto presets = world.presets();
    ASSERT_EQ (presets.size(), 5u);

    for (const auto& [label, uri] : presets)
    {
        SCOPED_TRACE (label);
        const StatePointer preset { lilv_state_new_from_world (world.world(), world.urids().mapFeature(), uri) };
        ASSERT_NE (preset, nullptr);

        // What a host that applies presets through the ports sets.
        Lv2Instance throughPorts (world, Lv2Instance::HostFeatures::full);
        throughPorts.port ("bypass") = 1.0f;
        throughPorts.restore (preset.get(), true);
        EXPECT_EQ (throughPorts.port ("bypass"), 1.0f) << "a preset switched bypass";

        Settings programSettings;

        for (const auto* symbol : { "freq", "harmonics", "depth", "q" })
            programSettings[symbol] = throughPorts.port (symbol);

        EXPECT_TRUE (throughPorts.process (hummyAudio(), 512).left == hummyAudio().left) << "a preset switched bypass off";

        // A host that applies only the plug-in's own state of the preset plays the program
        // itself: the ports stay where they were, and the program holds until they move.
        Lv2Instance throughProgram (world, Lv2Instance::HostFeatures::full);
        throughProgram.restore (preset.get(), false);

        programSettings["bypass"] = 0.0f;
        const auto expected = renderWithPorts (world, programSettings);
        const auto actual = throughProgram.process (hummyAudio(), 512);
        EXPECT_TRUE (actual.left == expected.left && actual.right == expected.right)
            << "the preset's port values and its program differ";
    }
}

TEST (Lv2Hosts, AHostWithoutFeaturesLoadsItAndRunsAnyLength)
{
    Lv2World world;
    const auto expected = renderWithPorts (world, awayFromDefaults);

    // lilv's lv2apply gives no feature array at all; such a host may run any number of frames.
    for (const auto runLength : { 1, 4096, 10000 })
    {
        SCOPED_TRACE ("runs of " + std::to_string (runLength) + " frames");
        Lv2Instance bare (world, Lv2Instance::HostFeatures::none);
        ASSERT_TRUE (bare.isLoaded());
        setPorts (bare, awayFromDefaults);

        const auto actual = bare.process (hummyAudio(), runLength);
        EXPECT_TRUE (actual.left == expected.left && actual.right == expected.right);
    }
}
