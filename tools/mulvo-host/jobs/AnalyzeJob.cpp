/*
 * Reads a recording block by block into frames, has them searched for hum and, when some is found,
 * derives settings that fit the plug-in's own limits. The search is handed a callback that plays
 * the whole file, so it decides when the audio is read. The limits come from a plug-in instance
 * and are gathered separately, so the analysis itself needs no plug-in.
 */
#include "jobs/AnalyzeJob.h"

#include "analysis/HumSearch.h"
#include "base/Interruption.h"
#include "hosting/PlainLimits.h"
#include "hosting/PluginBundle.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
namespace
{
constexpr int framesPerRead = 65536;
// Of an analysis's time, the share the search's play of the file takes; redrawing the track the rest.
constexpr double searchShare = 0.8;

SettingLimits::Range rangeOf (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto limits = PlainLimits::of (plugin, id);
    return { limits.minimum, limits.maximum, limits.step };
}

/** Reads a whole file, from where the reader stands, into its frames. */
FrameBins playFrames (AudioFileReader& reader, const FrameMaker::FrameMade& frameMade, const std::function<void (double)>& progress)
{
    const auto& facts = reader.getFacts();
    FrameMaker maker (facts.sampleRate, facts.numChannels, facts.numFrames);
    juce::AudioBuffer<float> buffer (facts.numChannels, framesPerRead);

    // The last read is shortened to what is left: 100000 frames are read as 65536 and then 34464.
    for (juce::int64 position = 0; position < facts.numFrames; position += framesPerRead)
    {
        // Checked before each read, so a cancelled run stops by exception within one block and not
        // at the end of the file.
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (framesPerRead, facts.numFrames - position));
        reader.readNext (buffer, length);
        maker.add (buffer, length, frameMade);

        if (progress)
            progress (static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    return maker.takeFrameBins();
}
} // namespace

HumAnalysis analyseRecording (AudioFileReader& reader, const std::function<void (double)>& progress)
{
    // The search plays the frames through the reader given; redrawing the track, through one of its own.
    int plays = 0;
    // The count of plays tells the first from the later ones. With a share of 0.8, being halfway
    // through the first play reports 0.4, and halfway through a later one 0.8 + 0.2 * 0.5 = 0.9,
    // so progress does not fall back when the second play starts.
    const auto play = [&] (const FrameMaker::FrameMade& frameMade) {
        const auto first = plays++ == 0;
        const auto from = first ? 0.0 : searchShare, share = first ? searchShare : 1.0 - searchShare;
        const auto reportPart = [&] (double fraction) { if (progress) progress (from + share * fraction); };

        if (first)
            return playFrames (reader, frameMade, reportPart);

        // The first play has left the given reader at the end of the file, and playFrames reads
        // from where a reader stands, so a later play opens the file afresh.
        AudioFileReader again (reader.getFile());
        return playFrames (again, frameMade, reportPart);
    };

    auto analysis = findHum (play, static_cast<double> (reader.getFacts().numFrames) / reader.getFacts().sampleRate);
    analysis.sampleRate = reader.getFacts().sampleRate;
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
    // No audio runs through this instance. It lives only until its ranges have been copied into
    // the result.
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

    // Without hum the suggestion keeps its default values, so callers must check analysis.hum
    // before using it.
    if (result.analysis.hum)
        result.suggestion = SuggestedSettings::suggest (result.analysis, limits, following);

    return result;
}
} // namespace zel::host
