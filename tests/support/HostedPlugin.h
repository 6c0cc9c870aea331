#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built ZEL MULVO bundle through JUCE's VST3 hosting, as a JUCE-based DAW does.
    Returns null (and fails the current test) when it cannot. */
std::unique_ptr<juce::AudioPluginInstance> loadHostedPlugin (double sampleRate = 48000.0, int blockSize = 512);

/** The VST3 parameter ID a host sees for one of the plug-in's string IDs. */
juce::String vst3IdFor (const char* stringId);

/** The hosted parameter with that VST3 parameter ID, or null (and the current test fails). */
juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& vst3Id);
