#pragma once

#include "analysis/HumReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zel::host
{
class HarmonicLevels;
class PhaseLockedLevels;

/** Where a render measures the hum: which harmonics, over which stretch, at fixed frequencies
    or along the fundamental's path. */
struct HumMeasuring
{
    std::vector<int> harmonics;          // the rows, harmonic numbers in order
    std::vector<double> frequencies;     // each row's frequency as the table shows it
    std::function<double (double)> path; // when set: each harmonic is followed along it
    juce::int64 from = 0, length = 0;    // the stretch, in samples
};

/** The hum's level at each measured harmonic in the signal that passes, block by block. */
class HumMeter
{
public:
    HumMeter (const HumMeasuring&, double sampleRate, int numChannels);
    ~HumMeter();

    void add (const juce::AudioBuffer<float>&, int numSamples, juce::int64 position);

    /** One per row, in dB relative to a full-scale sine. */
    std::vector<double> levelsInDecibels() const;

private:
    std::unique_ptr<HarmonicLevels> fixed;
    std::unique_ptr<PhaseLockedLevels> followed;
};

/** The table of a render: each row's level before and after. */
std::vector<HumRow> humRowsOf (const HumMeasuring&, const HumMeter& before, const HumMeter& after);
} // namespace zel::host
