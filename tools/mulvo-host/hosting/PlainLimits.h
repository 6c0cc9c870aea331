#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zel::host
{
/** The plain values a hosted parameter takes and the finest step it shows: a parameter that
    is not stepped but shows one decimal ("50.0 Hz") moves on a grid of 0.1, as far as its
    host can tell. */
struct PlainLimits
{
    double minimum = 0.0, maximum = 0.0, step = 0.0;

    /** Throws ToolError (ExitCode::badPlugin) when the plug-in has no parameter of that ID. */
    static PlainLimits of (juce::AudioPluginInstance&, const juce::String& id);
};
} // namespace zel::host
