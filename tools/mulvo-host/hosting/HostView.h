#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zel::host
{
/** Texts that show what a host sees of a plug-in instance. */
namespace HostView
{
/** Identity, buses and accepted layouts, latency and tail, every parameter with its text
        and the plain values it takes, and the programs. The instance must not be prepared
        yet: layouts are checked by proposing them to the plug-in. */
juce::StringArray describeInstance (juce::AudioPluginInstance&, const juce::File& bundle);

/** The current program and every parameter's current text, one per line. */
juce::StringArray describeSettings (juce::AudioPluginInstance&);
}
} // namespace zel::host
