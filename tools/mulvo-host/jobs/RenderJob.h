#pragma once

#include "analysis/HumReport.h"
#include "audio/AudioFileReader.h"
#include "hosting/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

struct RenderJob
{
    juce::File input;
    juce::File output;   // a default File: measure only, write nothing
    juce::PluginDescription plugin;
    PluginSettings settings;
    int blockSize = 512;
    std::optional<AudioFileFormats::Request> format;   // none: the input's own
    std::function<void (double)> progress;
};

struct RenderResult
{
    AudioFileFacts input;
    AudioFileFormat outputFormat;
    juce::StringArray settings;
    HumReport hum;
};

/** Runs an audio file through the plug-in, measuring the hum before and after, and writes the
    result (when asked) in the input's format or the one asked for. Nothing appears at the output path unless the
    whole file was processed. Throws ToolError. */
RenderResult render (const RenderJob&);
