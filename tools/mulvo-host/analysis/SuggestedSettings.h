#pragma once

#include "analysis/HumAnalysis.h"

/** The plain values a hum plug-in's settings take, as its host reads them. */
struct SettingLimits
{
    struct Range
    {
        double minimum = 0.0, maximum = 0.0, step = 0.0;   // step 0: any value
    };

    Range freq { 45.0, 65.0, 0.1 }, harmonics { 1.0, 8.0, 1.0 }, depth { 3.0, 48.0, 0.1 }, q { 5.0, 40.0, 0.1 };
};

/** Settings for the plug-in that remove the hum an analysis found. */
struct SuggestedSettings
{
    double freq = 0.0, depth = 0.0, q = 0.0;
    int harmonics = 0;
    std::vector<int> unreachable;   // present harmonics above the highest the plug-in cuts

    /** Cuts just deep enough to sink the strongest harmonic 6 dB under its floor (24 dB at
        least), as many harmonics as are present up to the plug-in's highest, and cuts as
        narrow as the fundamental's wandering allows: the cut must still be near its full
        depth where the hum strays to. When `following` the fundamental (render --track),
        only the wandering within a stretch and the frequency grid count. */
    static SuggestedSettings suggest (const HumAnalysis&, const SettingLimits&, bool following);

    /** "freq=50.3 harmonics=6 depth=31.5 q=38", as --set takes them. */
    juce::String describe() const;
};
