#include "subtraction/HarmonicRotors.h"

#include "base/ComplexProduct.h"
#include "base/Vectors.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zel::host
{
HarmonicRotors::HarmonicRotors (double rate, std::function<double (double)> path, std::vector<int> harmonics)
    : sampleRate (rate), hzAt (std::move (path)), numHarmonics (static_cast<int> (harmonics.size())),
      real (static_cast<size_t> (blockLength * numHarmonics)), imag (real.size())
{
    jassert (std::is_sorted (harmonics.begin(), harmonics.end()));

    for (auto k : harmonics)
        numbers.push_back (static_cast<double> (k));
}

void HarmonicRotors::next()
{
    static_assert (blockLength % 4 == 0);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto centre = (static_cast<double> (nextStart) + 0.5 * blockLength) / sampleRate;
    const auto cyclesPerSample = hzAt (centre) / sampleRate;

    // The fundamental's phasors from the trigonometric functions, each harmonic's as their power:
    // twenty multiplications lose a few units in the last place, not a trace of the phase.
    const std::complex<double> start (std::cos (twoPi * cycles), std::sin (twoPi * cycles));
    const std::complex<double> step (std::cos (twoPi * cyclesPerSample), std::sin (twoPi * cyclesPerSample));
    std::complex<double> startPower (1.0, 0.0), stepPower (1.0, 0.0);
    int power = 0;

    for (int k = 0; k < numHarmonics; ++k)
    {
        for (const auto wanted = static_cast<int> (numbers[static_cast<size_t> (k)]); power < wanted; ++power)
        {
            startPower = multiplied (startPower, start);
            stepPower = multiplied (stepPower, step);
        }

        // The first four samples one step apart; then each from the one four before, two at a
        // time: two chains of products the processor runs side by side, not one of 31.
        auto* re = real.data() + k * blockLength;
        auto* im = imag.data() + k * blockLength;
        auto phasor = startPower;

        for (int n = 0; n < 4; ++n, phasor = multiplied (phasor, stepPower))
            re[n] = phasor.real(), im[n] = phasor.imag();

        const auto twoSteps = multiplied (stepPower, stepPower);
        const auto fourSteps = multiplied (twoSteps, twoSteps);
        const TwoDoubles stepRe = { fourSteps.real(), fourSteps.real() }, stepIm = { fourSteps.imag(), fourSteps.imag() };

        for (int n = 4; n < blockLength; n += 2)
        {
            const auto fromRe = loadVector<TwoDoubles> (re + n - 4), fromIm = loadVector<TwoDoubles> (im + n - 4);
            storeVector (re + n, fromRe * stepRe - fromIm * stepIm);
            storeVector (im + n, fromRe * stepIm + fromIm * stepRe);
        }
    }

    const auto advanced = cycles + blockLength * cyclesPerSample;
    cycles = advanced - std::floor (advanced);
    nextStart += blockLength;
}

void HarmonicRotors::addTurnedBack (const float* samples, int length, double* sumReal, double* sumImag) const noexcept
{
    jassert (length <= blockLength);
    double x[blockLength] = {};

    for (int n = 0; n < length; ++n)
        x[n] = static_cast<double> (samples[n]);

    // Each harmonic along the block, in four running sums (samples n, n + 1 in one vector,
    // n + 2, n + 3 in the other).
    for (int k = 0; k < numHarmonics; ++k)
    {
        const auto* re = realOf (k);
        const auto* im = imagOf (k);
        TwoDoubles sumRe[2] = {}, sumIm[2] = {};
        int n = 0;

        for (; n + 4 <= length; n += 4)
            for (int half = 0; half < 2; ++half)
            {
                const auto input = loadVector<TwoDoubles> (x + n + 2 * half);
                sumRe[half] += input * loadVector<TwoDoubles> (re + n + 2 * half);
                sumIm[half] += input * loadVector<TwoDoubles> (im + n + 2 * half);
            }

        for (; n < length; ++n)
        {
            sumRe[0][0] += x[n] * re[n];
            sumIm[0][0] += x[n] * im[n];
        }

        sumReal[k] += (sumRe[0][0] + sumRe[0][1]) + (sumRe[1][0] + sumRe[1][1]);
        sumImag[k] -= (sumIm[0][0] + sumIm[0][1]) + (sumIm[1][0] + sumIm[1][1]);
    }
}
} // namespace zel::host
