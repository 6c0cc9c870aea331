#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zel::host
{
/** Finding and loading a VST3 bundle the way a host does. */
namespace PluginBundle
{
/** Scans a bundle and returns the description of its first plug-in.
        Throws ToolError (ExitCode::badPlugin) when the path is not a loadable VST3. */
juce::PluginDescription describe (const juce::File& bundle);

/** Creates a new instance. Throws ToolError (ExitCode::badPlugin) when the plug-in refuses. */
std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription&,
                                                        double sampleRate, int blockSize);
}
} // namespace zel::host
