/*
 * Designs a windowed-sinc low-pass once, then runs it over a buffer of pending input, moving on by
 * the decimation factor after each output. Input that does not yet fill a window waits for the
 * next push, so how the signal is split into calls does not change the output.
 */
#include "analysis/Decimator.h"

#include "base/Vectors.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace zel::host
{
namespace
{
constexpr double stopBandDb = 80.0;

// Sums the power series of the Bessel function, each term made from the one before, until a term
// no longer matters at double precision's scale or 49 have been added.
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 50 && term > 1.0e-12 * sum; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }

    return sum;
}
} // namespace

Decimator::Decimator (double sampleRate, int decimationFactor, double keptBelowHz)
    : factor (decimationFactor)
{
    if (factor <= 1)
    {
        factor = 1;
        taps = { 1.0f };
        return;
    }

    const auto outputRate = sampleRate / factor;
    // At 48000 Hz with factor 40 and 500 Hz kept, the output rate is 1200, the stop band starts at
    // 700, the cutoff is 600 and the length comes to 1205 taps. keptBelowHz must be below half the
    // output rate, or the transition is not positive.
    const auto stopHz = outputRate - keptBelowHz; // folds back onto keptBelowHz
    const auto transition = (stopHz - keptBelowHz) / sampleRate;
    const auto cutoff = 0.5 * (stopHz + keptBelowHz) / sampleRate;
    const auto beta = 0.1102 * (stopBandDb - 8.7);
    auto length = static_cast<int> (std::ceil ((stopBandDb - 8.0) / (2.285 * juce::MathConstants<double>::twoPi * transition))) + 1;
    length |= 1; // odd: a whole-sample delay

    const auto middle = 0.5 * (length - 1);
    double sum = 0.0;
    std::vector<double> h (static_cast<size_t> (length));

    for (int i = 0; i < length; ++i)
    {
        const auto t = i - middle;
        // The middle tap takes the sinc's limit, as the formula would divide zero by zero there.
        const auto sinc = 2 * i == length - 1 ? 2.0 * cutoff
                                              : std::sin (juce::MathConstants<double>::twoPi * cutoff * t) / (juce::MathConstants<double>::pi * t);
        const auto ratio = t / middle;
        h[static_cast<size_t> (i)] = sinc * besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - ratio * ratio))) / besselI0 (beta);
        sum += h[static_cast<size_t> (i)];
    }

    // Dividing by the sum gives a steady input a gain of 1.
    for (auto value : h)
        taps.push_back (static_cast<float> (value / sum));
}

void Decimator::push (const float* samples, int numSamples, std::vector<float>& output)
{
    pending.insert (pending.end(), samples, samples + numSamples);
    const auto length = taps.size();

    while (nextOutput + length <= pending.size())
    {
        // Four running sums, each over every fourth tap, held in one vector: four products and
        // additions at a time, each sum still added in the taps' order.
        const auto* x = pending.data() + nextOutput;
        const auto* h = taps.data();
        FourFloats sums = {};
        size_t i = 0;

        for (; i + 4 <= length; i += 4)
            sums += loadVector<FourFloats> (h + i) * loadVector<FourFloats> (x + i);

        for (; i < length; ++i)
            sums[0] += h[i] * x[i];

        output.push_back ((sums[0] + sums[1]) + (sums[2] + sums[3]));
        nextOutput += static_cast<size_t> (factor);
    }

    // Drop what no later output needs, now and then rather than on every call.
    if (nextOutput > 65536)
    {
        // The filter is at least as long as the factor, so nextOutput cannot lie past the end of
        // pending.
        pending.erase (pending.begin(), pending.begin() + static_cast<std::ptrdiff_t> (nextOutput));
        nextOutput = 0;
    }
}
} // namespace zel::host
