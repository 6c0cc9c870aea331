#pragma once

#include "hosting/PluginSettings.h"

#include <juce_core/juce_core.h>

namespace zel::host
{
/** The values options take, read from the text as typed. Each throws ToolError
    (ExitCode::badCommandLine) naming the option and what it takes. */
namespace OptionValues
{
double number (const juce::String& option, const juce::String& text);
int wholeNumber (const juce::String& option, const juce::String& text, int lowest, int highest);

/** --set's ID=VALUE. */
PluginSettings::Assignment assignment (const juce::String& text);

/** A file or folder as named on the command line: relative to the working directory. */
juce::File file (const juce::String& text);
}
} // namespace zel::host
