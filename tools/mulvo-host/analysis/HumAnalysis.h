#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zel::host
{
/** One harmonic of the mains frequency, as analysis found it. Levels are of the steady part
    only (what stays in phase from frame to frame), in dB relative to a full-scale sine. */
struct HarmonicFinding
{
    int number = 0;
    double frequency = 0.0;    // number x the fundamental
    double levelDb = -200.0;   // the steady tone
    double floorDb = -200.0;   // everything else near it, as the level of a sine in one bin
    double prominenceDb = 0.0; // level above floor
    double steadiness = 0.0;   // 0 to 1: the share of its energy that stays in phase
    bool present = false;
};

/** Where the fundamental was at one moment. */
struct FundamentalPoint
{
    double seconds = 0.0, hz = 0.0;
    double hzPerSecond = 0.0; // its drift there
};

/** A stretch of the recording with hum in it. */
struct HumSegment
{
    double start = 0.0, end = 0.0; // seconds
    double fundamental = 0.0;      // Hz: the median over the stretch
};

/** What analysis found in a recording: is there mains hum, where, and how strong. */
struct HumAnalysis
{
    bool hum = false;
    juce::String reason;                    // one line: why the verdict
    double seconds = 0.0;                   // length analysed
    double sampleRate = 0.0;                // of the recording
    double fundamental = 0.0;               // Hz: the median over time when there is hum
    double lowest = 0.0, highest = 0.0;     // the fundamental's range over time
    std::vector<FundamentalPoint> track;    // the fundamental over time, where hum was found
    std::vector<HarmonicFinding> harmonics; // numbers 1 to 20, those below the analysed band
    std::vector<HumSegment> segments;       // where there is hum, in order; empty without hum
    double share = 0.0;                     // of the recording's length the segments cover

    /** True when a moment of the recording lies in one of the segments. */
    bool humAt (double secondsIn) const
    {
        for (const auto& s : segments)
            if (secondsIn >= s.start && secondsIn < s.end)
                return true;

        return false;
    }

    /** The harmonics found present, in order. */
    std::vector<int> presentHarmonics() const
    {
        std::vector<int> numbers;

        for (const auto& h : harmonics)
            if (h.present)
                numbers.push_back (h.number);

        return numbers;
    }
};
} // namespace zel::host
