/*
 * Turns the findings for one file into a tree of juce::var objects for JSON. analysisToJson first
 * gathers the lists, then the suggestion, and nests them in one outer object; analysisErrorToJson
 * makes the short form for a failure. Both build through the same helper, object. The outer keys
 * are the same with or without hum: figures that would mean nothing without it become null instead
 * of disappearing.
 */
#include "output/AnalysisJson.h"

#include "output/Rounded.h"

namespace zel::host
{
namespace
{
// Properties keep the order they are listed in; a name given twice would keep only its last value.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // DynamicObject is reference counted: the var returned below takes hold of it, and it is
    // deleted with the last var that refers to it.
    auto* o = new juce::DynamicObject();

    for (const auto& [name, value] : properties)
        o->setProperty (name, value);

    return juce::var (o);
}
} // namespace

// `highestCutHarmonic` only decides what is marked reachable; no harmonic is dropped for lying
// beyond it.
juce::var analysisToJson (const juce::String& name, const AudioFileFacts& facts, const HumAnalysis& analysis,
                          const SuggestedSettings& suggestion, int highestCutHarmonic)
{
    juce::Array<juce::var> track, harmonics, unreachable, segments;

    for (const auto& s : analysis.segments)
        segments.add (object ({ { "start", rounded (s.start, 2) }, { "end", rounded (s.end, 2) }, { "fundamental_hz", rounded (s.fundamental, 3) } }));

    for (const auto& p : analysis.track)
        track.add (object ({ { "seconds", rounded (p.seconds, 2) }, { "hz", rounded (p.hz, 3) } }));

    // Harmonics are listed even when the verdict is no hum, but none is then called present,
    // whatever its own finding says. Reachable is independent of that: with a limit of 8, harmonic
    // 9 is unreachable whether or not it is present.
    for (const auto& h : analysis.harmonics)
        harmonics.add (object ({ { "number", h.number },
                                 { "hz", rounded (h.frequency, 3) },
                                 { "level_db", rounded (h.levelDb, 1) },
                                 { "floor_db", rounded (h.floorDb, 1) },
                                 { "prominence_db", rounded (h.prominenceDb, 1) },
                                 { "steadiness", rounded (h.steadiness, 2) },
                                 { "present", analysis.hum && h.present },
                                 { "reachable", h.number <= highestCutHarmonic } }));

    for (auto n : suggestion.unreachable)
        unreachable.add (n);

    // Without hum this is an empty var, written as null, so a reader has to test for it before
    // looking up freq or cost.
    const auto suggested = analysis.hum ? object ({ { "freq", rounded (suggestion.freq, 1) },
                                                    { "harmonics", suggestion.harmonics },
                                                    { "depth", rounded (suggestion.depth, 1) },
                                                    { "q", rounded (suggestion.q, 1) },
                                                    { "unreachable_harmonics", unreachable },
                                                    { "cost", object ({ { "band_from_hz", rounded (suggestion.cost.fromHz, 1) },
                                                                        { "band_to_hz", rounded (suggestion.cost.toHz, 1) },
                                                                        { "cut_hz", rounded (suggestion.cost.cutHz, 2) },
                                                                        { "band_gain_db", rounded (suggestion.cost.meanGainDb, 2) },
                                                                        { "shortfall_db", rounded (suggestion.shortfallDb, 1) } }) } })
                                        : juce::var();

    // The length is frames over rate: 66150 frames at 44100 Hz give 1.5 seconds. Without hum the
    // share is 0, while the fundamental and its lowest and highest are null, so that no reader
    // takes a leftover number for a frequency.
    return object ({ { "file", name },
                     { "format", facts.format.describe() },
                     { "sample_rate", juce::roundToInt (facts.sampleRate) },
                     { "channels", facts.numChannels },
                     { "seconds", rounded (static_cast<double> (facts.numFrames) / facts.sampleRate, 3) },
                     { "hum", analysis.hum },
                     { "reason", analysis.reason },
                     { "fundamental_hz", analysis.hum ? rounded (analysis.fundamental, 3) : juce::var() },
                     { "lowest_hz", analysis.hum ? rounded (analysis.lowest, 3) : juce::var() },
                     { "highest_hz", analysis.hum ? rounded (analysis.highest, 3) : juce::var() },
                     { "segments", segments },
                     { "hum_share", rounded (analysis.hum ? analysis.share : 0.0, 3) },
                     { "track", track },
                     { "harmonics", harmonics },
                     { "suggested", suggested } });
}

// Has neither `hum` nor `format`, so the `error` key is what tells this object from a finished
// analysis.
juce::var analysisErrorToJson (const juce::String& name, const juce::String& error)
{
    return object ({ { "file", name }, { "error", error } });
}
} // namespace zel::host
