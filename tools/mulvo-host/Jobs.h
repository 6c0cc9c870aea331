#pragma once

#include "PluginSettings.h"
#include "WavFileCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The level of one harmonic of the mains frequency before and after the plug-in. */
struct HumRow
{
    int harmonic = 0;
    double frequency = 0.0, beforeDb = 0.0, afterDb = 0.0;
};

struct HumReport
{
    double fundamental = 0.0;
    double fromSeconds = 0.0, toSeconds = 0.0;   // the stretch measured, after the filters settle
    std::vector<HumRow> rows;
    juce::String unavailableBecause;             // set when there is no table

    juce::StringArray format() const;
};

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

struct PlotJob
{
    juce::File output;
    juce::PluginDescription plugin;
    PluginSettings settings;
    double sampleRate = 48000.0;
};

struct PlotResult
{
    juce::StringArray settings;
    std::vector<std::pair<double, double>> cuts;   // (frequency, gain in dB) at each harmonic
};

/** Measures the plug-in's magnitude response through an instance and draws it as a PNG. */
PlotResult plot (const PlotJob&);

/** The frequency response of the plug-in with the given settings, at chosen frequencies. */
std::vector<double> measureGains (const juce::PluginDescription&, const PluginSettings&, double sampleRate,
                                  const std::vector<double>& frequencies);
