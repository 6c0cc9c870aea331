#pragma once

#include "analysis/HumAnalysis.h"
#include "analysis/SuggestedSettings.h"
#include "audio/AudioFileReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace zel::host
{
struct AnalyzeResult
{
    AudioFileFacts input;
    HumAnalysis analysis;
    SuggestedSettings suggestion; // meaningful when analysis.hum
};

/** Reads a whole file and looks for hum in it. Throws ToolError for a file it cannot read. */
HumAnalysis analyseRecording (AudioFileReader&, const std::function<void (double)>& progress);

/** The ranges of the plug-in's hum settings, read from an instance as its host sees them.
    Must run on the message thread. Throws ToolError (ExitCode::badPlugin). */
SettingLimits readSettingLimits (const juce::PluginDescription&);

/** The same, from an instance already made. */
SettingLimits settingLimitsOf (juce::AudioPluginInstance&);

/** Analyses one file and suggests settings within the given limits. */
AnalyzeResult analyze (const juce::File&, const SettingLimits&, bool following,
                       const std::function<void (double)>& progress);
} // namespace zel::host
