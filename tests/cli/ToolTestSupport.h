#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace zel::host
{
/** The ZEL MULVO bundle this build made, as the tool describes it. */
juce::PluginDescription builtPlugin();

/** The tool's own test recording (what `mulvo-host generate` writes): hum at 50 Hz and its
    harmonics over quiet noise, and a 1 kHz tone, at this rate, width and length. */
juce::AudioBuffer<float> hummyRecording (double sampleRate, int numChannels, double seconds);

/** A fresh folder per test, removed afterwards. */
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** What a run of the mulvo-host executable left: its exit code and what it printed. */
struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

/** Runs the executable in `folder` with stdout and stderr going to files (so it sees no
    terminal), optionally sending it SIGINT after a while. */
ToolRun runTool (const juce::File& folder, const juce::StringArray& arguments, int interruptAfterMs = -1);

/** Every file and folder below `folder`, with its size, sorted. */
juce::StringArray listing (const juce::File& folder);

/** A file's bytes, for comparing outputs byte for byte. */
juce::MemoryBlock bytesOf (const juce::File& file);
} // namespace zel::host
