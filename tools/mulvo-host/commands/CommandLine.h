#pragma once

#include "hosting/PluginSettings.h"

#include <juce_core/juce_core.h>

/** What the user asked for, parsed and checked as far as possible without the plug-in. */
struct Invocation
{
    juce::String command;          // render, report, plot, info, generate or help
    juce::StringArray files;       // the command's file arguments, in order
    juce::File bundle;             // empty: the default bundle
    PluginSettings settings;
    int blockSize = 512;
    double sampleRate = 48000.0;   // plot and generate
    double seconds = 10.0;         // generate
    int channels = 2;              // generate
    double mainsFrequency = 50.0;  // generate
    int bits = 24;                 // generate
};

namespace CommandLine
{
    /** Throws ToolError (ExitCode::badCommandLine) with a one-line explanation. */
    Invocation parse (const juce::StringArray& arguments);

    juce::String helpText();
}
