/*
 * Loads the built VST3 bundle in-process and finds its parameters by VST3 ID; each failure is
 * recorded in the running test and returned as null, so callers must check before use.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ZEL_VST3_BUNDLE);

    // Checked before types[0] is read, so an empty scan never indexes the array.
    if (types.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in type in " << ZEL_VST3_BUNDLE << ", found " << types.size();
        return nullptr;
    }

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "could not create an instance: " << error;

    return instance;
}

// The mask keeps the ID non-negative: a hash of -1 is 0xffffffff, which becomes the text
// "2147483647".
juce::String vst3IdFor (const char* stringId)
{
    // JUCE's wrapper hashes the string ID and clears the top bit.
    return juce::String (static_cast<juce::uint32> (juce::String (stringId).hashCode()) & 0x7fffffffu);
}

// The plug-in keeps ownership of the returned pointer.
juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& vst3Id)
{
    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p); withId != nullptr && withId->getParameterID() == vst3Id)
            return p;

    ADD_FAILURE() << "no hosted parameter " << vst3Id;
    return nullptr;
}
