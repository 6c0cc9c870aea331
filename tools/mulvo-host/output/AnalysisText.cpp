/*
 * Lays out the findings for one file as lines of plain text. formatAnalysis adds them from the
 * top: the file and verdict first, then, only if there is hum, where it is, the mains frequency, a
 * table of harmonics and the suggested settings with their cost. The helpers above it each turn
 * one value or list into a piece of a line.
 */
#include "output/AnalysisText.h"

namespace zel::host
{
namespace
{
// Anything under -150, minus infinity included, reads "< -150 dB"; exactly -150 still prints as a
// number.
juce::String db (double value)
{
    return (value < -150.0 ? juce::String ("< -150") : juce::String (value, 1)) + " dB";
}

juce::String listOf (const std::vector<int>& numbers)
{
    juce::StringArray texts;

    for (auto n : numbers)
        texts.add (juce::String (n));

    return texts.joinIntoString (", ");
}

juce::String secondsText (double value)
{
    return juce::String (value, 1);
}

/** "10.3-19.6 s at 50.00 Hz, 25.1-30.0 s at 50.01 Hz" */
juce::String segmentsOf (const HumAnalysis& analysis)
{
    juce::StringArray texts;

    for (const auto& s : analysis.segments)
        texts.add (secondsText (s.start) + "-" + secondsText (s.end) + " s at " + juce::String (s.fundamental, 2) + " Hz");

    return texts.joinIntoString (", ");
}

/** Some of the track's points, evenly spread: a long file has one every 1.4 s. */
juce::String trackOf (const HumAnalysis& analysis)
{
    constexpr size_t mostShown = 8;
    const auto& track = analysis.track;
    // An empty track gives 0, so the loop is skipped and the text is empty.
    const auto shown = std::min (mostShown, track.size());
    juce::StringArray points;

    for (size_t i = 0; i < shown; ++i)
    {
        // Spreads the indices so that the first and last points are both shown: with 100 points
        // and 8 shown, i = 1 gives 99 / 7 = 14 and i = 7 gives 99. A single point takes index 0,
        // which avoids dividing by zero.
        const auto& p = track[shown > 1 ? i * (track.size() - 1) / (shown - 1) : 0];
        points.add (juce::String (juce::roundToInt (p.seconds)) + " s " + juce::String (p.hz, 2));
    }

    return points.joinIntoString (", ");
}
} // namespace

juce::String describeRecording (const AudioFileFacts& facts)
{
    return juce::String (facts.numChannels == 1 ? "mono" : "stereo") + ", " + juce::String (juce::roundToInt (facts.sampleRate))
         + " Hz, " + facts.format.describe() + ", "
         + juce::String (static_cast<double> (facts.numFrames) / facts.sampleRate, 2) + " s";
}

juce::StringArray formatAnalysis (const juce::String& name, const AudioFileFacts& facts, const HumAnalysis& analysis,
                                  const SuggestedSettings& suggestion, int highestCutHarmonic)
{
    juce::StringArray lines;
    lines.add ("file      " + name + ": " + describeRecording (facts));
    lines.add ("verdict   " + juce::String (analysis.hum ? "hum: " : "no hum: ") + analysis.reason);

    // The rest describes a hum, so a file without one gets just the two lines above.
    if (! analysis.hum)
        return lines;

    lines.add ("where     " + segmentsOf (analysis));
    // A spread under 0.05 Hz counts as steady: 49.98 to 50.01 does, 49.95 to 50.03 is shown as
    // moving.
    lines.add ("mains     " + juce::String (analysis.fundamental, 2) + " Hz"
               + (analysis.highest - analysis.lowest >= 0.05
                      ? ", moving from " + juce::String (analysis.lowest, 2) + " to " + juce::String (analysis.highest, 2) + " Hz"
                      : juce::String (", steady")));

    // The same limit as above, so a hum called steady never gets a line of its movements.
    if (analysis.track.size() > 1 && analysis.highest - analysis.lowest >= 0.05)
        lines.add ("over time " + trackOf (analysis));

    // The headings are spaced to the widths the rows are padded to: 10 characters with the indent,
    // then 10, 12, 12, 12 and 8. Change both together.
    lines.add ("  harmonic        Hz       level       floor  prominence  steady");

    for (const auto& h : analysis.harmonics)
    {
        // Leaves out a harmonic only if it is both beyond the plug-in's reach and absent. With a
        // limit of 8, a present 9th still gets its row.
        if (h.number > highestCutHarmonic && ! h.present)
            continue;

        lines.add ("  " + juce::String (h.number).paddedLeft (' ', 8)
                   + juce::String (h.frequency, 2).paddedLeft (' ', 10)
                   + db (h.levelDb).paddedLeft (' ', 12)
                   + db (h.floorDb).paddedLeft (' ', 12)
                   + db (h.prominenceDb).paddedLeft (' ', 12)
                   + juce::String (h.steadiness, 2).paddedLeft (' ', 8)
                   + (h.present ? "  present" : ""));
    }

    lines.add ("suggested " + suggestion.describe());
    lines.add ("costs     " + suggestion.describeCost());

    // With harmonics 9 and 11 and a limit of 8 this reads "harmonics 9, 11: the plug-in cuts up to
    // the 8th".
    if (! suggestion.unreachable.empty())
        lines.add ("beyond    harmonic" + juce::String (suggestion.unreachable.size() > 1 ? "s " : " ")
                   + listOf (suggestion.unreachable) + ": the plug-in cuts up to the "
                   + juce::String (highestCutHarmonic) + "th");

    return lines;
}
} // namespace zel::host
