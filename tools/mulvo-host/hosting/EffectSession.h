#pragma once

#include "hosting/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zel::host
{
/** One hosted instance of a plug-in, set up for one job: a sample rate, a channel count that
    is used for input and output alike, a block size and a set of settings. */
class EffectSession
{
public:
    /** Creates and prepares the instance. Throws ToolError when the plug-in cannot be
        instantiated or refuses the channel layout. */
    EffectSession (const juce::PluginDescription&, double sampleRate, int numChannels, int blockSize);
    ~EffectSession();

    /** Selects the program, then sets each parameter, then the host's bypass, and passes them
        to the plug-in's processor. Throws ToolError (ExitCode::badCommandLine) for a program
        or parameter the plug-in does not have or a value it does not take. */
    void apply (const PluginSettings&);

    /** Runs the audio through the plug-in in place, in blocks of at most the session's size. */
    void process (juce::AudioBuffer<float>&);

    /** Called before every block with the position of its first sample in all the audio this
        session has processed: where a host applies its automation. */
    void setBeforeEachBlock (std::function<void (juce::int64)> callback) { beforeEachBlock = std::move (callback); }

    /** Passes pending parameter changes to the processor without processing audio. */
    void flushParameterChanges();

    juce::AudioPluginInstance& getPlugin() noexcept { return *plugin; }
    int getNumChannels() const noexcept { return numChannels; }
    int getBlockSize() const noexcept { return blockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void selectProgram (const juce::String& program);

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double sampleRate;
    int numChannels, blockSize;
    juce::MidiBuffer noMidi;
    std::function<void (juce::int64)> beforeEachBlock;
    juce::int64 processed = 0;
};
} // namespace zel::host
