#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace zel::host
{
/** The unit phasors e^(i k phase) of chosen harmonics k of a fundamental that moves, sample by
    sample, where phase is the fundamental's frequency integrated over time.

    They come a short block at a time. Each block starts from the fundamental's phase computed
    afresh with the trigonometric functions and steps within the block by multiplication, so
    rounding cannot pile up over an hour; the frequency is read once a block, at its centre. Two instances
    given the same path give the same phasors to the last bit, which is what lets the hum be
    measured in one pass over a file and taken out in another. */
class HarmonicRotors
{
public:
    static constexpr int blockLength = 32;

    /** The harmonic numbers in ascending order. */
    HarmonicRotors (double sampleRate, std::function<double (double)> hzAtSeconds, std::vector<int> harmonics);

    /** Moves to the next block (the first call gives the block starting at sample 0). */
    void next();

    int getNumHarmonics() const noexcept { return numHarmonics; }

    /** The phasors of the i-th harmonic (in the order given) at the current block's samples. */
    const double* realOf (int i) const noexcept { return real.data() + i * blockLength; }
    const double* imagOf (int i) const noexcept { return imag.data() + i * blockLength; }

    /** Adds each harmonic of the first `length` samples of the current block, turned back along
        its phase (x e^(-i k phase)), to sumReal and sumImag, one per harmonic. */
    void addTurnedBack (const float* samples, int length, double* sumReal, double* sumImag) const noexcept;

private:
    double sampleRate;
    std::function<double (double)> hzAt;
    std::vector<double> numbers;
    int numHarmonics;
    juce::int64 nextStart = 0;
    double cycles = 0.0;            // the fundamental's phase at nextStart, in cycles, within [0, 1)
    std::vector<double> real, imag; // [harmonic][sample]
};
} // namespace zel::host
