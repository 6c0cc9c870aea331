#pragma once

#include "analysis/FundamentalPath.h"
#include "audio/AudioFileReader.h"
#include "jobs/AudioPass.h"
#include "subtraction/HumSubtractor.h"

#include <functional>
#include <memory>

namespace zel::host
{
/** The hum taken out by the tool's own subtraction: the present harmonics of the tracked
    fundamental are measured in a first pass over the file (its own reader), and the steady
    hum they show is subtracted as the audio passes. Both passes turn the audio back along the
    hum's phase, so they measure the table's before and after on the way, over the whole file. */
class SubtractionPass final : public AudioPass
{
public:
    /** Reads the whole file through `reader`, reporting progress from 0 to 1. */
    SubtractionPass (AudioFileReader& reader, const HumAnalysis&, const std::function<void (double)>& progress);

    int chunkLength() const override { return 16384; }
    HumMeasuring measuring() const override { return where; }
    juce::String cannotMeasureBecause() const override { return {}; }
    void process (juce::AudioBuffer<float>&, int numSamples, juce::int64 position) override;
    bool measuresItself() const override { return true; }
    std::vector<HumRow> ownRows() const override;

    const std::vector<int>& getHarmonics() const noexcept { return harmonics; }

    /** The harmonics subtraction looks at: up to the 20th and below 0.45 x the sample rate
        wherever the fundamental goes. Those analysis found present are taken throughout; the
        others only where the windows show a steady tone (SteadyHum). */
    static std::vector<int> harmonicsToTake (const HumAnalysis&, double sampleRate);
    static std::vector<bool> foundAmong (const std::vector<int>& harmonics, const HumAnalysis&);
    /** How far above the rest analysis found the hum at each harmonic, as a power ratio less one. */
    static std::vector<double> clarityOf (const std::vector<int>& harmonics, const HumAnalysis&);
    /** Clears the model wherever analysis found no hum (beyond the uncertainty of where a stretch
        with hum starts and ends): silence, room tone and music there leave as they came, whatever
        the rest of the file holds. */
    static void keepOnlyWhereHum (HumModel&, const HumAnalysis&, double sampleRate);

private:
    FundamentalPath path;
    std::vector<int> harmonics;
    HumMeasuring where;
    std::vector<double> levelsBefore;
    std::unique_ptr<HumSubtractor> subtractor;
};
} // namespace zel::host
