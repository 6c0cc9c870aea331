#pragma once

namespace zel::host
{
/** The plug-in's cut as a response: one peaking section per harmonic (the design in
    plugin/HumFilterDesign.h), so a choice of settings can be judged before it is made. */
class HumCut
{
public:
    HumCut (double freq, int harmonics, double depthDb, double q, double sampleRate);

    /** The cascade's gain at a frequency, in dB (negative where it cuts). */
    double gainDb (double hz) const;

    /** The gain of harmonic k's own sections alone: what reaches a hum harmonic near them. */
    double stageGainDb (int k, double hz) const;

    /** What the cut takes from a band: how many Hz of it lie more than 3 dB down, and its mean
        gain for a flat signal (a power average), in dB. */
    struct Cost
    {
        double fromHz = 0.0, toHz = 0.0, cutHz = 0.0, meanGainDb = 0.0;
    };

    Cost costBetween (double fromHz, double toHz) const;

private:
    double freq;
    int harmonics;
    double depthDb, q, sampleRate;
};
} // namespace zel::host
