#pragma once

#include "analysis/HumAnalysis.h"
#include "analysis/HumReport.h"
#include "analysis/SuggestedSettings.h"
#include "audio/AudioFileReader.h"
#include "hosting/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace zel::host
{
struct RenderJob
{
    juce::File input;
    juce::File output; // a default File: measure only, write nothing
    juce::PluginDescription plugin;
    PluginSettings settings;
    int blockSize = 512;
    std::optional<AudioFileFormats::Request> format; // none: the input's own
    bool automatic = false;                          // analyse first and cut with the suggested settings (--auto)
    bool following = false;                          // analyse first and automate freq along the fundamental (--track)
    bool subtracting = false;                        // analyse first and subtract the modelled hum, without the plug-in (--subtract)
    juce::File residual;                             // when set: what was removed (input minus output), as 32-bit float WAV
    std::function<void (double)> progress;
};

struct RenderResult
{
    AudioFileFacts input;
    AudioFileFormat outputFormat;
    juce::StringArray settings;
    HumReport hum;

    bool analysed = false; // automatic, following or subtracting
    HumAnalysis analysis;
    SuggestedSettings suggestion; // when automatic and there is hum
    bool leftAsItIs = false;      // automatic, and there was no hum: the output is a copy
    int automationMoves = 0;      // following: how often freq moved
    double followedLowest = 0.0, followedHighest = 0.0;
    std::vector<int> subtracted; // subtracting: the harmonics taken out
};

/** Runs an audio file through the plug-in, or takes its hum out by subtraction, measuring the
    hum before and after, and writes the result (when asked) in the input's format or the one
    asked for. With `automatic`, `following` or `subtracting`, the file is analysed first; a
    file without hum is then left as it is (copied byte for byte), and a following or
    subtracting render measures the hum along the fundamental's path. Nothing appears at the
    output path unless the whole file was processed. Throws ToolError. */
RenderResult render (const RenderJob&);
} // namespace zel::host
