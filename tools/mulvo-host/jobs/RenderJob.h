#pragma once

#include "analysis/HumReport.h"
#include "audio/WavFileCheck.h"
#include "hosting/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

struct RenderJob
{
    juce::File input;
    juce::File output;   // a default File: measure only, write nothing
    juce::PluginDescription plugin;
    PluginSettings settings;
    int blockSize = 512;
    std::function<void (double)> progress;
};

struct RenderResult
{
    WavFileFacts input;
    int outputBits = 0;   // 32 means 32-bit float
    juce::StringArray settings;
    HumReport hum;
};

/** Runs a WAV file through the plug-in, measuring the hum before and after, and writes the
    result (when asked) in the input's format. Nothing appears at the output path unless the
    whole file was processed. Throws ToolError. */
RenderResult render (const RenderJob&);
