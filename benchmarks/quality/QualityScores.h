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

/** The most hum reduction any method can reach on the case's file, in dB, when the music has a
    steady noise under it (its bed): the Cramér–Rao bound for a steady hum of known frequency.
    Measured as one amplitude and phase per harmonic over the whole file, a harmonic is off by
    the noise's power in a band one over the file's length wide; a hum that changes, or an
    estimate that looks at less of the file, does worse. Empty without a bed. */
std::optional<double> humCeilingDb (const QualityCase&);

/** A Welch power spectrum (dB, one value per bin of `fftSize`), averaged over channels. */
std::vector<double> spectrumOf (const juce::AudioBuffer<float>&, int fftSize);
