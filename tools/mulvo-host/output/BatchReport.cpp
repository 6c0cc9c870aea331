/*
 * Turns the hum tables of a batch of renders into one report, as JSON or CSV. Each render's table
 * is first made into a JSON array by humRowsToJson, and formatBatchReport later takes these arrays
 * as the rows of its files. Both formats therefore start from the same values, already rounded to
 * two decimals.
 */
#include "output/BatchReport.h"

#include "output/Rounded.h"

namespace zel::host
{
namespace
{
// Quotes a field only when a comma, quote or newline would break the row; inner quotes are
// doubled, so a"b becomes "a""b".
juce::String csvField (const juce::String& text)
{
    return text.containsAnyOf (",\"\n") ? "\"" + text.replace ("\"", "\"\"") + "\"" : text;
}
} // namespace

juce::var humRowsToJson (const HumReport& report)
{
    juce::Array<juce::var> rows;

    for (const auto& row : report.rows)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("harmonic", row.harmonic);
        o->setProperty ("hz", rounded (row.frequency, 2));
        o->setProperty ("before_db", rounded (row.beforeDb, 2));
        o->setProperty ("after_db", rounded (row.afterDb, 2));
        rows.add (juce::var (o));
    }

    return rows;
}

juce::String formatBatchReport (const std::vector<BatchReportRow>& files, bool asJson)
{
    if (asJson)
    {
        juce::Array<juce::var> objects;

        for (const auto& f : files)
        {
            auto* o = new juce::DynamicObject();
            o->setProperty ("file", f.file);
            o->setProperty ("output", f.output);
            // A file without a table still gets an empty array, so a reader can loop over
            // harmonics without a type check.
            o->setProperty ("harmonics", f.rows.isArray() ? f.rows : juce::var (juce::Array<juce::var>()));

            if (f.error.isNotEmpty())
                o->setProperty ("error", f.error);

            objects.add (juce::var (o));
        }

        return juce::JSON::toString (juce::var (objects), juce::JSON::FormatOptions().withSpacing (juce::JSON::Spacing::multiLine).withMaxDecimalPlaces (2)) + "\n";
    }

    juce::StringArray lines { "file,output,harmonic,hz,before_db,after_db,removed_db,error" };

    for (const auto& f : files)
    {
        if (! f.rows.isArray() || f.rows.size() == 0)
        {
            // Five empty fields stand for harmonic to removed_db, which keeps the error in the
            // eighth column.
            lines.add (csvField (f.file) + "," + csvField (f.output) + ",,,,,," + csvField (f.error));
            continue;
        }

        for (const auto& row : *f.rows.getArray())
        {
            const double before = row["before_db"], after = row["after_db"];
            // The removed level is the difference of the rounded levels, so it agrees with the two
            // printed beside it: -40.25 and -90.50 give 50.25.
            lines.add (csvField (f.file) + "," + csvField (f.output) + "," + row["harmonic"].toString() + ","
                       + juce::String (static_cast<double> (row["hz"]), 2) + "," + juce::String (before, 2) + "," + juce::String (after, 2) + ","
                       + juce::String (before - after, 2) + ",");
        }
    }

    return lines.joinIntoString ("\n") + "\n";
}
} // namespace zel::host
