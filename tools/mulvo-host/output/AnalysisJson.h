#pragma once

#include "analysis/HumAnalysis.h"
#include "analysis/SuggestedSettings.h"
#include "audio/AudioFileReader.h"

namespace zel::host
{
/** analyze --json: one object per file, as the README's schema describes. */
juce::var analysisToJson (const juce::String& name, const AudioFileFacts&, const HumAnalysis&,
                          const SuggestedSettings&, int highestCutHarmonic);

/** The object for a file that could not be analysed. */
juce::var analysisErrorToJson (const juce::String& name, const juce::String& error);
} // namespace zel::host
