#include "ToolTestSupport.h"

#include "PluginBundle.h"
#include "TestSignal.h"

juce::PluginDescription builtPlugin()
{
    static const auto description = PluginBundle::describe (juce::File (ZEL_VST3_BUNDLE));
    return description;
}

juce::AudioBuffer<float> hummyRecording (double sampleRate, int numChannels, double seconds)
{
    HummyRecording recording;
    recording.sampleRate = sampleRate;
    recording.numChannels = numChannels;
    recording.seconds = seconds;
    return recording.make();
}

void ScratchFolder::SetUp()
{
    // CTest runs tests in parallel processes: each needs a name no other can pick.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("mulvo-host-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
}

void ScratchFolder::TearDown()
{
    folder.deleteRecursively();
}
