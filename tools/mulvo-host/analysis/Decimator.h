#pragma once

#include <cstddef>
#include <vector>

namespace zel::host
{
/** Lowers a signal's sample rate by a whole factor, keeping everything below a chosen
    frequency: a Kaiser-windowed sinc low-pass evaluated only at the samples it keeps.

    The stop band starts where content would fold back below the kept frequency, and is held
    80 dB down, so a strong tone above the hum's band cannot show up among its harmonics. */
class Decimator
{
public:
    Decimator (double sampleRate, int factor, double keptBelowHz);

    /** Takes the next input samples and appends the outputs they complete. */
    void push (const float* samples, int numSamples, std::vector<float>& output);

    int getFactor() const noexcept { return factor; }
    /** The low-pass's length: output n is centred on input n x factor + (length - 1) / 2. */
    int getLength() const noexcept { return static_cast<int> (taps.size()); }
    /** How many outputs numInputs samples pushed in all give. */
    long long outputsFor (long long numInputs) const noexcept
    {
        const auto length = static_cast<long long> (taps.size());
        return numInputs < length ? 0 : (numInputs - length) / factor + 1;
    }

private:
    int factor;
    std::vector<float> taps;
    std::vector<float> pending; // input not yet fully used, oldest first
    std::size_t nextOutput = 0; // index in pending where the next output's window starts
};
} // namespace zel::host
