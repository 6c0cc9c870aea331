#pragma once

#include "hosting/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace zel::host
{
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
    std::vector<std::pair<double, double>> cuts; // (frequency, gain in dB) at each harmonic
};

/** Measures the plug-in's magnitude response through an instance and draws it as a PNG. */
PlotResult plot (const PlotJob&);

/** The frequency response of the plug-in with the given settings, at chosen frequencies. */
std::vector<double> measureGains (const juce::PluginDescription&, const PluginSettings&, double sampleRate,
                                  const std::vector<double>& frequencies);
} // namespace zel::host
