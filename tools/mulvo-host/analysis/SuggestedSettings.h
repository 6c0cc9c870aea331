#pragma once

#include "analysis/HumAnalysis.h"
#include "analysis/HumCut.h"

namespace zel::host
{
/** The plain values a hum plug-in's settings take, as its host reads them. */
struct SettingLimits
{
    struct Range
    {
        double minimum = 0.0, maximum = 0.0, step = 0.0; // step 0: any value
    };

    Range freq { 45.0, 65.0, 0.1 }, harmonics { 1.0, 8.0, 1.0 }, depth { 3.0, 48.0, 0.1 }, q { 5.0, 40.0, 0.1 };
};

/** Settings for the plug-in that remove the hum an analysis found, and take as little else as
    they can.

    Every present harmonic up to the plug-in's highest is cut. A deeper cut is also a wider
    one, so the cut goes only as deep as it takes to bring each present harmonic 3 dB under
    its local floor (where it can no longer be told from what surrounds it), and at the Q that
    takes the fewest hertz out of the band around the harmonics while still cutting that deep
    wherever the hum strays: over its measured range when the cut stays put, within the
    automation's reach of the path when `following` it (render --track). */
struct SuggestedSettings
{
    /** How far under its local floor a harmonic is taken: enough that what is left is lost in
        what surrounds it, no more. */
    static constexpr double marginBelowFloorDb = 3.0;

    double freq = 0.0, depth = 0.0, q = 0.0;
    int harmonics = 0;
    std::vector<int> unreachable; // present harmonics above the highest the plug-in cuts
    double shortfallDb = 0.0;     // how far the deepest cut the plug-in has falls short, if it does
    HumCut::Cost cost;            // what the cut takes from the band around the harmonics

    static SuggestedSettings suggest (const HumAnalysis&, const SettingLimits&, bool following);

    /** "freq=50.3 harmonics=6 depth=31.5 q=38", as --set takes them. */
    juce::String describe() const;

    /** "takes 4.2 of the 400 Hz between 25 and 425 Hz more than 3 dB down; that band loses 0.2 dB" */
    juce::String describeCost() const;
};
} // namespace zel::host
