#pragma once

#include "analysis/HumReport.h"

#include <juce_core/juce_core.h>

namespace zel::host
{
/** One render's table as JSON: [{"harmonic", "hz", "before_db", "after_db"}], as a batch's
    child process hands it to its parent. */
juce::var humRowsToJson (const HumReport&);

/** A batch's report: one row per file and harmonic, with levels before and after. */
struct BatchReportRow
{
    juce::String file, output;
    juce::var rows; // as humRowsToJson made them; void for a file that failed
    juce::String error;
};

/** CSV (file,output,harmonic,hz,before_db,after_db,removed_db,error) or JSON, by the
    target's extension. */
juce::String formatBatchReport (const std::vector<BatchReportRow>&, bool asJson);
} // namespace zel::host
