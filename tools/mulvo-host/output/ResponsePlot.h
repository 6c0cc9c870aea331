#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace zel::host
{
/** A magnitude response drawn as a picture: log-frequency axis from 20 Hz to 20 kHz, a dB grid
    every 6 dB with labels, the curve, and thin markers where the cuts are meant to sit. */
struct ResponsePlot
{
    static constexpr double lowestFrequency = 20.0, highestFrequency = 20000.0;
    static constexpr int width = 1000, height = 500;

    juce::String title, subtitle;
    std::vector<double> frequencies, gainsInDecibels; // the measured curve, in frequency order
    std::vector<double> markers;                      // frequencies to mark with a vertical line

    /** The frequencies worth measuring for a curve this wide: several per pixel column, plus
        the markers themselves so the bottom of every narrow cut is drawn. */
    static std::vector<double> frequenciesToMeasure (const std::vector<double>& markers);

    juce::Image draw() const;
};
} // namespace zel::host
