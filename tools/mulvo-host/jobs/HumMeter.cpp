/*
 * Measures hum through one of two meters, chosen once at construction: one that follows a path
 * when there is one, or else one at fixed frequencies. Exactly one of the two pointers is set, and
 * the other methods pick their meter by testing for null.
 */
#include "jobs/HumMeter.h"

#include "analysis/HarmonicLevels.h"
#include "subtraction/PhaseLockedLevels.h"

namespace zel::host
{
HumMeter::HumMeter (const HumMeasuring& measuring, double sampleRate, int numChannels)
{
    // The stretch can be negative when the filters settle later than the file ends: 10000 frames
    // less 12000 gives -2000, which becomes 1.
    const auto length = juce::jmax<juce::int64> (measuring.length, 1);

    if (measuring.path)
        followed = std::make_unique<PhaseLockedLevels> (sampleRate, measuring.path, measuring.harmonics, numChannels, measuring.from, length);
    else
        fixed = std::make_unique<HarmonicLevels> (sampleRate, measuring.frequencies, numChannels, measuring.from, length);
}

// Defined here because the unique_ptrs can only delete the two meter types where these are
// complete.
HumMeter::~HumMeter() = default;

void HumMeter::add (const juce::AudioBuffer<float>& buffer, int numSamples, juce::int64 position)
{
    if (followed != nullptr)
        followed->add (buffer, numSamples, position);
    else
        fixed->add (buffer, numSamples, position);
}

std::vector<double> HumMeter::levelsInDecibels() const
{
    return fixed != nullptr ? fixed->levelsInDecibels() : followed->levelsInDecibels();
}

std::vector<HumRow> humRowsOf (const HumMeasuring& measuring, const HumMeter& before, const HumMeter& after)
{
    const auto levelsBefore = before.levelsInDecibels();
    const auto levelsAfter = after.levelsInDecibels();
    std::vector<HumRow> rows;

    // The harmonics set the number of rows, so the frequencies and both lists of levels must have
    // at least as many entries, in the same order.
    for (size_t i = 0; i < measuring.harmonics.size(); ++i)
        rows.push_back ({ measuring.harmonics[i], measuring.frequencies[i], levelsBefore[i], levelsAfter[i] });

    return rows;
}
} // namespace zel::host
