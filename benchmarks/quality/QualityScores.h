#pragma once

#include "QualityCases.h"

#include <optional>

/** How one cleaned file compares with its case's clean recording and hum. */
struct QualityScore
{
    double humReductionDb = 0.0;        // the hum left at its harmonics, against the hum added
    double siSdrDb = 0.0;               // against the clean recording
    double bandChangeDb = 0.0;          // 20 to 1000 Hz away from the harmonics, against the hummy input
    std::optional<double> onsetErrorDb; // error in the 300 ms after each onset, against the clean there
};

QualityScore scoreOf (const QualityCase&, const juce::AudioBuffer<float>& cleaned);

/** A Welch power spectrum (dB, one value per bin of `fftSize`), averaged over channels. */
std::vector<double> spectrumOf (const juce::AudioBuffer<float>&, int fftSize);
