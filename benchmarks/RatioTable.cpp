#include "RatioTable.h"

#include <algorithm>
#include <cstdio>

void RatioTable::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        // Single runs, or the median of repetitions when only the aggregates are reported.
        const auto usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";

        if (! usable || run.error_occurred)
            continue;

        const auto name = run.run_name.str();
        const auto nanoseconds = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier (benchmark::kNanosecond)
                                 / benchmark::GetTimeUnitMultiplier (run.time_unit);
        nanosecondsPerBlock[name].push_back (nanoseconds);

        if (const auto frames = run.counters.find ("frames"); frames != run.counters.end() && frames->second.value > 0.0)
            nanosecondsPerFrame[name].push_back (nanoseconds / frames->second.value);
    }
}

double RatioTable::median (const std::map<std::string, std::vector<double>>& table, const std::string& name) const
{
    const auto found = table.find (name);

    if (found == table.end() || found->second.empty())
        return 0.0;

    auto values = found->second;
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

void RatioTable::printSummary() const
{
    const auto perFrame = [this] (const std::string& name) { return median (nanosecondsPerFrame, name); };
    const auto ratio = [] (double a, double b) { return b > 0.0 ? a / b : 0.0; };

    std::printf ("\nCPU ns per stereo frame (median of the repetitions), eight cuts unless noted\n");
    std::printf ("%6s | %9s %9s %9s | %9s %9s %9s | %10s %13s\n", "block", "ours 1", "ours 4", "ours 8",
                 "juce::dsp", "tightest", "plain C++", "juce/ours", "ours/tightest");

    for (const auto* block : { "32", "512", "4096" })
    {
        const std::string suffix = std::string ("/block:") + block;
        const auto ours8 = perFrame ("ProcessBlock/stages:8" + suffix);
        const auto juce = perFrame ("JuceDspCascade" + suffix);
        const auto tightest = perFrame ("TightestLoop" + suffix);

        std::printf ("%6s | %9.2f %9.2f %9.2f | %9.2f %9.2f %9.2f | %9.2fx %12.2fx\n", block,
                     perFrame ("ProcessBlock/stages:1" + suffix), perFrame ("ProcessBlock/stages:4" + suffix), ours8,
                     juce, tightest, perFrame ("PlainScalarLoop" + suffix), ratio (juce, ours8), ratio (ours8, tightest));
    }

    const auto emptyBlock = median (nanosecondsPerBlock, "EmptyBlock");
    const auto design = median (nanosecondsPerBlock, "DesignEightStages");
    const auto block32 = median (nanosecondsPerBlock, "ProcessBlock/stages:8/block:32");

    std::printf ("\nper-block cost, eight stages: %.0f ns for an empty block (%.0f ns of it the design);"
                 " %.0f%% of a 32-sample block\n",
                 emptyBlock, design, 100.0 * ratio (emptyBlock, block32));
}
