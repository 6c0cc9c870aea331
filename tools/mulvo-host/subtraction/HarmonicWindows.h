#pragma once

#include <juce_core/juce_core.h>

#include <complex>
#include <vector>

namespace zel::host
{
/** A value per window, channel and harmonic: windows hop by `hop` samples, window w centred on
    sample w x hop. */
template <typename Value>
struct PerWindow
{
    int hop = 1, numWindows = 0, numChannels = 0, numHarmonics = 0;
    std::vector<Value> values;
    std::vector<double> coverage; // per window: the share of it inside the signal (the first and last are partly outside)

    void resize (int windows, int channels, int harmonics)
    {
        numWindows = windows;
        numChannels = channels;
        numHarmonics = harmonics;
        values.assign (static_cast<size_t> (windows * channels * harmonics), Value());
        coverage.assign (static_cast<size_t> (windows), 1.0);
    }

    Value& at (int window, int channel, int harmonic)
    {
        return values[static_cast<size_t> ((window * numChannels + channel) * numHarmonics + harmonic)];
    }

    const Value& at (int window, int channel, int harmonic) const
    {
        return values[static_cast<size_t> ((window * numChannels + channel) * numHarmonics + harmonic)];
    }
};

/** Complex amplitudes a of each harmonic, such that the harmonic is Re (a e^(i k phase)). */
using HarmonicWindows = PerWindow<std::complex<double>>;
} // namespace zel::host
