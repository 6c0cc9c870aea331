#pragma once

#include "audio/AudioFileFormat.h"
#include "hosting/PluginSettings.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace zel::host
{
/** What the user asked for, parsed and checked as far as possible without the plug-in. */
struct Invocation
{
    juce::String command;    // render, analyze, report, plot, info, generate or help
    juce::StringArray files; // the command's file arguments, in order
    juce::File bundle;       // empty: the default bundle
    PluginSettings settings;
    bool json = false;             // analyze
    bool automatic = false;        // render --auto
    bool following = false;        // render --track
    bool subtracting = false;      // render --subtract
    bool residual = false;         // render --residual
    juce::File outDir;             // render IN... --out-dir DIR: a batch
    int jobs = 0;                  // batch: files at once (0: the number of cores)
    juce::File report;             // batch: CSV or JSON of every file's table
    juce::File rowsTo;             // a batch's child: where its table goes, as JSON
    juce::StringArray fileOptions; // render: the options as typed that each file of a batch gets
    int blockSize = 512;
    std::optional<AudioFileFormats::Request> format; // render: none keeps the input's
    double sampleRate = 48000.0;                     // plot and generate
    double seconds = 10.0;                           // generate
    int channels = 2;                                // generate
    double mainsFrequency = 50.0;                    // generate
    int bits = 24;                                   // generate
};

namespace CommandLine
{
/** Throws ToolError (ExitCode::badCommandLine) with a one-line explanation. */
Invocation parse (const juce::StringArray& arguments);

juce::String helpText();

/** The bundle to load: the one --bundle names, else the one DefaultBundle finds. */
juce::File bundleOf (const Invocation&);
}
} // namespace zel::host
