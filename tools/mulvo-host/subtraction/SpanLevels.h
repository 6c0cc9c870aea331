#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace zel::host
{
/** The levels of harmonics over a whole stretch, from sums that have already been turned back
    along their phases a short block at a time: each block's sums are weighted by a Hann window
    over the stretch at the block's centre. A pass that turns the signal back anyway measures
    its hum this way at the cost of an addition per block. */
class SpanLevels
{
public:
    SpanLevels (int numChannels, int numHarmonics, juce::int64 spanLength);

    /** The block's sums of x e^(-i k phase), [channel][harmonic]. */
    void addBlock (juce::int64 blockStart, int length, const std::vector<double>& real, const std::vector<double>& imag);

    /** One per harmonic, in dB relative to a full-scale sine, as the power mean over channels. */
    std::vector<double> levelsInDecibels() const;

private:
    int numChannels, numHarmonics;
    juce::int64 spanLength;
    std::vector<double> sumReal, sumImag;
};

/** The levels of harmonics from their Hann-weighted sums over a span, [channel][harmonic]: one
    per harmonic, in dB relative to a full-scale sine, as the power mean over channels. */
std::vector<double> levelsFromHannSums (const std::vector<double>& sumReal, const std::vector<double>& sumImag,
                                        int numChannels, int numHarmonics, juce::int64 spanLength);
} // namespace zel::host
