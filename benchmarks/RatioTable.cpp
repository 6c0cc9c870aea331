/*
 * Collects the CPU time of each finished run under its benchmark name, then prints comparison
 * tables from the medians. ReportRuns fills two maps while the benchmarks run, one in ns per
 * iteration and one in ns per frame; printSummary reads them afterwards by rebuilding the names
 * under which the benchmarks were registered. A name with no results yields 0, so a kernel that
 * was skipped or filtered out shows as zeros instead of stopping the report.
 */
#include "RatioTable.h"

#include <algorithm>
#include <cstdio>
#include <string>

void RatioTable::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        // Single runs, or the median of repetitions when only the aggregates are reported.
        const auto usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";

        // A failed run has no meaningful time and would distort the median.
        if (! usable || run.error_occurred)
            continue;

        const auto name = run.run_name.str();
        // The adjusted time is per iteration in the run's own unit, so it is converted: 2.5 us
        // becomes 2.5 * 1e9 / 1e6 = 2500 ns.
        const auto nanoseconds = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier (benchmark::kNanosecond)
                               / benchmark::GetTimeUnitMultiplier (run.time_unit);
        nanosecondsPerBlock[name].push_back (nanoseconds);

        // Only runs that report a positive frame count get a per-frame time: 2500 ns over 512
        // frames is 4.88 ns.
        if (const auto frames = run.counters.find ("frames"); frames != run.counters.end() && frames->second.value > 0.0)
            nanosecondsPerFrame[name].push_back (nanoseconds / frames->second.value);
    }
}

double RatioTable::median (const std::map<std::string, std::vector<double>>& table, const std::string& name) const
{
    const auto found = table.find (name);

    if (found == table.end() || found->second.empty())
        return 0.0;

    // Sorts a copy, since the stored results are const here.
    auto values = found->second;
    std::sort (values.begin(), values.end());
    // For 1, 2, 3 the middle index is 1 and the result 2; for 1, 2, 3, 4 it is 2 and the result
    // 0.5 * (2 + 3) = 2.5.
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

void RatioTable::printSummary (const std::string& chosenKernel) const
{
    const auto perFrame = [this] (const std::string& name) { return median (nanosecondsPerFrame, name); };
    // A missing divisor gives 0 instead of infinity.
    const auto ratio = [] (double a, double b) { return b > 0.0 ? a / b : 0.0; };
    const auto ours = [&] (const std::string& variant, const std::string& kernel, int stages, const std::string& block) { return perFrame (variant + "/" + kernel + "/stages:" + std::to_string (stages) + "/block:" + block); };
    // Blocks and kernels must be spelled as in the registered names, or their cells print 0.00.
    const char* const blocks[] { "32", "512", "4096" };
    const char* const kernels[] { "portable", "sse2", "avx2" };

    std::printf ("\nCPU ns per frame (median of the repetitions); stereo and parameters unchanged unless noted\n");
    std::printf ("%6s |", "block");

    // Eight characters, a space and the stage digit make ten, the width of the %10.2f cells below.
    for (const auto* kernel : kernels)
        std::printf (" %8s 1 %8s 4 %8s 8 |", kernel, kernel, kernel);

    std::printf (" %11s %11s %11s %11s\n", "juce::dsp 8", "tight SSE2", "tight AVX2", "plain C++ 8");

    for (const auto* block : blocks)
    {
        std::printf ("%6s |", block);

        for (const auto* kernel : kernels)
            std::printf (" %10.2f %10.2f %10.2f |", ours ("ProcessBlock", kernel, 1, block), ours ("ProcessBlock", kernel, 4, block),
                         ours ("ProcessBlock", kernel, 8, block));

        const std::string suffix = std::string ("/block:") + block;
        std::printf (" %11.2f %11.2f %11.2f %11.2f\n", perFrame ("JuceDspCascade" + suffix), perFrame ("TightestLoop" + suffix),
                     perFrame ("TightestAvx2Loop" + suffix), perFrame ("PlainScalarLoop" + suffix));
    }

    const auto& k = chosenKernel;
    std::printf ("\nthe %s kernel (this machine's choice), eight stages unless noted\n", k.c_str());
    std::printf ("%6s | %9s %9s | %9s %11s %13s | %9s %9s %9s\n", "block", "automated", "auto/same", "sse2/ours", "ours/tAVX2",
                 "juce::dsp/ours", "mono/st 1", "mono/st 4", "mono/st 8");

    for (const auto* block : blocks)
    {
        // Eight stages with unchanged parameters: the base for this row's ratios, except the mono
        // shares.
        const auto same = ours ("ProcessBlock", k, 8, block);
        const auto automated = ours ("ProcessBlockAutomated", k, 8, block);
        const std::string suffix = std::string ("/block:") + block;
        // Mono time over stereo time per frame: 50% means one channel costs half of two, 100% that
        // it saves nothing.
        const auto monoShare = [&] (int stages) { return ratio (ours ("ProcessBlockMono", k, stages, block), ours ("ProcessBlock", k, stages, block)); };

        // Above 1, sse2/ours and juce::dsp/ours mean the chosen kernel is faster, while ours/tAVX2
        // means it is slower than the reference loop.
        std::printf ("%6s | %9.2f %8.2fx | %8.2fx %10.2fx %12.2fx | %8.0f%% %8.0f%% %8.0f%%\n", block, automated, ratio (automated, same),
                     ratio (ours ("ProcessBlock", "sse2", 8, block), same), ratio (same, perFrame ("TightestAvx2Loop" + suffix)),
                     ratio (perFrame ("JuceDspCascade" + suffix), same), 100.0 * monoShare (1), 100.0 * monoShare (4), 100.0 * monoShare (8));
    }

    // These two have no frame count, so they come from the per-block map, and so must the 32-frame
    // block they are compared with: 60 ns against 600 ns would print as 10%.
    const auto emptyBlock = median (nanosecondsPerBlock, "EmptyBlock");
    const auto design = median (nanosecondsPerBlock, "DesignEightStages");
    const auto block32 = median (nanosecondsPerBlock, "ProcessBlock/" + k + "/stages:8/block:32");

    std::printf ("\nper-block cost, eight stages: %.0f ns for an empty block with unchanged parameters (%.0f%% of a 32-sample block);"
                 " a design costs %.0f ns\n",
                 emptyBlock, 100.0 * ratio (emptyBlock, block32), design);
}
