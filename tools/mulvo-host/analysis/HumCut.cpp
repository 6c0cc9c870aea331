/*
 * Predicts what a cascade of peaking sections, one per harmonic, does to a signal by evaluating
 * the sections' transfer functions instead of filtering audio. Sections are designed on demand
 * from the stored settings, and their power gains multiply along the cascade.
 */
#include "analysis/HumCut.h"

#include "plugin/HumFilterDesign.h"

#include <algorithm>
#include <complex>
#include <vector>

namespace zel::host
{
namespace
{
double sectionPower (const Biquad& s, double hz, double sampleRate)
{
    // This is the delay term, z to the power -1, on the unit circle, so the coefficients multiply
    // its rising powers directly.
    const auto z = std::polar (1.0, -HumFilterDesign::twoPi * hz / sampleRate);
    const auto numerator = s.b0 + s.b1 * z + s.b2 * z * z;
    const auto denominator = 1.0 + s.a1 * z + s.a2 * z * z;
    return std::norm (numerator / denominator);
}

Biquad sectionFor (double hz, double sampleRate, double depthDb, double q)
{
    Biquad section;

    // A harmonic at or above the guard frequency gets no peak design; its section keeps the
    // default coefficients.
    if (hz < HumFilterDesign::guardRatio * sampleRate)
        HumFilterDesign::designPeak (section, hz, sampleRate, HumFilterDesign::cutAmplitude (depthDb), q);

    return section;
}
} // namespace

HumCut::HumCut (double fundamental, int numHarmonics, double depth, double quality, double rate)
    : freq (fundamental), harmonics (numHarmonics), depthDb (depth), q (quality), sampleRate (rate)
{
}

double HumCut::stageGainDb (int k, double hz) const
{
    return 10.0 * std::log10 (sectionPower (sectionFor (k * freq, sampleRate, depthDb, q), hz, sampleRate));
}

double HumCut::gainDb (double hz) const
{
    double power = 1.0;

    for (int k = 1; k <= harmonics; ++k)
        power *= sectionPower (sectionFor (k * freq, sampleRate, depthDb, q), hz, sampleRate);

    return 10.0 * std::log10 (power);
}

HumCut::Cost HumCut::costBetween (double fromHz, double toHz) const
{
    std::vector<Biquad> sections;

    // The designs do not depend on the frequency probed, so one set serves the whole sweep.
    for (int k = 1; k <= harmonics; ++k)
        sections.push_back (sectionFor (k * freq, sampleRate, depthDb, q));

    constexpr double step = 0.05; // Hz: a tenth of the narrowest useful cut's width
    Cost cost { fromHz, toHz, 0.0, 0.0 };
    double sum = 0.0;
    int points = 0;

    for (auto hz = fromHz; hz < toHz; hz += step, ++points)
    {
        double power = 1.0;

        for (const auto& s : sections)
            power *= sectionPower (s, hz, sampleRate);

        sum += power;
        // A power of 0.5 is about -3 dB.
        cost.cutHz += power < 0.5 ? step : 0.0;
    }

    // Averages power, not decibels: half the band at 0 dB and half at -20 dB gives 0.505, about -3
    // dB.
    cost.meanGainDb = 10.0 * std::log10 (sum / std::max (points, 1));
    return cost;
}
} // namespace zel::host
