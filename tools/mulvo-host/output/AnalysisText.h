#pragma once

#include "analysis/HumAnalysis.h"
#include "analysis/SuggestedSettings.h"
#include "audio/AudioFileReader.h"

namespace zel::host
{
/** What analyze prints for one file: the verdict, where the hum is, the fundamental and its
    movement, a table of harmonics, and the suggested settings with what they cost. */
juce::StringArray formatAnalysis (const juce::String& name, const AudioFileFacts&, const HumAnalysis&,
                                  const SuggestedSettings&, int highestCutHarmonic);

/** "mono, 48000 Hz, WAV, 24-bit integer, 10.00 s" */
juce::String describeRecording (const AudioFileFacts&);
} // namespace zel::host
