#include "jobs/AnalyzeJob.h"

#include "analysis/FrameBins.h"
#include "analysis/HumSearch.h"
#include "analysis/LowBand.h"
#include "base/Interruption.h"
#include "hosting/PlainLimits.h"
#include "hosting/PluginBundle.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
namespace
{
constexpr int framesPerRead = 65536;
// Of an analysis's time, the share reading and decimating the file takes; the search the rest.
constexpr double readingShare = 0.2;

SettingLimits::Range rangeOf (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto limits = PlainLimits::of (plugin, id);
    return { limits.minimum, limits.maximum, limits.step };
}
} // namespace

HumAnalysis analyseRecording (AudioFileReader& reader, const std::function<void (double)>& progress)
{
    const auto& facts = reader.getFacts();
    LowBand band (facts.sampleRate, facts.numChannels);
    juce::AudioBuffer<float> buffer (facts.numChannels, framesPerRead);

    for (juce::int64 position = 0; position < facts.numFrames; position += framesPerRead)
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (framesPerRead, facts.numFrames - position));
        reader.readNext (buffer, length);
        band.add (buffer, length);

        if (progress)
            progress (readingShare * static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    auto analysis = findHum (FrameBins::of (band), static_cast<double> (facts.numFrames) / facts.sampleRate,
                             [&progress] (double fraction) { if (progress) progress (readingShare + (1.0 - readingShare) * fraction); });
    analysis.sampleRate = facts.sampleRate;
    return analysis;
}

SettingLimits settingLimitsOf (juce::AudioPluginInstance& plugin)
{
    SettingLimits limits;
    limits.freq = rangeOf (plugin, Params::ids::freq);
    limits.harmonics = rangeOf (plugin, Params::ids::harmonics);
    limits.depth = rangeOf (plugin, Params::ids::depth);
    limits.q = rangeOf (plugin, Params::ids::q);
    return limits;
}

SettingLimits readSettingLimits (const juce::PluginDescription& description)
{
    const auto plugin = PluginBundle::instantiate (description, 48000.0, 512);
    return settingLimitsOf (*plugin);
}

AnalyzeResult analyze (const juce::File& file, const SettingLimits& limits, bool following,
                       const std::function<void (double)>& progress)
{
    AudioFileReader reader (file);
    AnalyzeResult result;
    result.input = reader.getFacts();
    result.analysis = analyseRecording (reader, progress);

    if (result.analysis.hum)
        result.suggestion = SuggestedSettings::suggest (result.analysis, limits, following);

    return result;
}
} // namespace zel::host
