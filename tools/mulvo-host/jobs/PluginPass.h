#pragma once

#include "analysis/FundamentalPath.h"
#include "hosting/EffectSession.h"
#include "hosting/FreqAutomation.h"
#include "hosting/PluginSettings.h"
#include "jobs/AudioPass.h"

#include <memory>

namespace zel::host
{
/** The audio through the hosted plug-in, with the settings given; with a path, freq follows
    the fundamental between blocks. The hum is measured once the filters have settled. */
class PluginPass final : public AudioPass
{
public:
    PluginPass (const juce::PluginDescription&, double sampleRate, int numChannels, int blockSize);

    /** Applies the settings before the first block; the instance's ranges can be read before. */
    void start (const PluginSettings&, juce::int64 numFrames, const FundamentalPath* following);

    int chunkLength() const override { return chunk; }
    HumMeasuring measuring() const override { return where; }
    juce::String cannotMeasureBecause() const override { return reason; }
    void process (juce::AudioBuffer<float>&, int numSamples, juce::int64 position) override;

    juce::AudioPluginInstance& getPlugin() { return session.getPlugin(); }
    const FreqAutomation* getAutomation() const noexcept { return automation.get(); }
    double getCutFundamental() const noexcept { return cutFundamental; }

private:
    void planMeasuring (const PluginSettings&, juce::int64 numFrames, const FundamentalPath* following);

    juce::PluginDescription description;
    int blockSize;
    EffectSession session;
    std::unique_ptr<FreqAutomation> automation;
    int chunk;
    double cutFundamental = 0.0;
    HumMeasuring where;
    juce::String reason;
};
} // namespace zel::host
