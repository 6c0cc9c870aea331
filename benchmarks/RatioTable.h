#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** Prints the usual console report, remembers every run's time per frame, and at the end
    prints the comparison that matters: ns per frame of each variant and their ratios, from the
    median of the repetitions. It uses CPU time, which other processes on a shared machine
    disturb less than wall time. */
class RatioTable : public benchmark::ConsoleReporter
{
public:
    explicit RatioTable (bool colour)
        : ConsoleReporter (colour ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns (const std::vector<Run>& runs) override;

    /** Prints the tables from what was reported so far; the ratios are those of the kernel this
        machine chose. */
    void printSummary (const std::string& chosenKernel) const;

private:
    std::map<std::string, std::vector<double>> nanosecondsPerFrame;
    std::map<std::string, std::vector<double>> nanosecondsPerBlock;

    double median (const std::map<std::string, std::vector<double>>& table, const std::string& name) const;
};
