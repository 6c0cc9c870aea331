/*
 * Lays out a hum report as lines of text with fixed-width columns, or as a single line with the
 * reason when the report has no rows.
 */
#include "output/HumReportText.h"

namespace zel::host
{
namespace
{
// Levels under -150 dB are shown as a bound rather than a figure; -150 itself still prints as a
// number.
juce::String decibels (double db)
{
    return (db < -150.0 ? juce::String ("< -150") : juce::String (db, 1)) + " dB";
}
} // namespace

juce::StringArray formatHumReport (const HumReport& report)
{
    if (report.rows.empty())
        return { "no hum table: " + report.unavailableBecause };

    juce::StringArray lines;
    lines.add ("hum at " + juce::String (report.fundamental, 1) + " Hz and its harmonics, measured from "
               + juce::String (report.fromSeconds, 2) + " s to " + juce::String (report.toSeconds, 2)
               + (report.fromSeconds > 0.0 ? " s (after the filters settle):" : " s:"));
    lines.add ("  harmonic        Hz      before       after     removed");

    // The padding widths 8, 10, 12, 12 and 12 match the heading's columns, so change both
    // together. The removed column is taken from the unrounded levels, even where one of them
    // prints as a bound.
    for (const auto& row : report.rows)
        lines.add ("  " + juce::String (row.harmonic).paddedLeft (' ', 8)
                   + juce::String (row.frequency, 1).paddedLeft (' ', 10)
                   + decibels (row.beforeDb).paddedLeft (' ', 12)
                   + decibels (row.afterDb).paddedLeft (' ', 12)
                   + decibels (row.beforeDb - row.afterDb).paddedLeft (' ', 12));

    return lines;
}
} // namespace zel::host
