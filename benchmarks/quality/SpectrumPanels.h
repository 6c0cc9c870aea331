#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Spectra around the hum's harmonics, one small panel per method: the clean recording, the
    hummy input and the method's output over each other, drawn as the tool draws its plots. */
struct SpectrumPanels
{
    struct Panel
    {
        juce::String title;
        std::vector<double> output; // dB per bin
    };

    juce::String title;
    double binHz = 1.0, fromHz = 30.0, toHz = 420.0;
    std::vector<double> clean, hummy;
    std::vector<Panel> panels;

    juce::Image draw() const;
};
