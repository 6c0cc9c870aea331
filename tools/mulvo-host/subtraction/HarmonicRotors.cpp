#include "subtraction/HarmonicRotors.h"

#include "subtraction/ComplexTimes.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zel::host
{
HarmonicRotors::HarmonicRotors (double rate, std::function<double (double)> path, std::vector<int> harmonics)
    : sampleRate (rate), hzAt (std::move (path)), numHarmonics (static_cast<int> (harmonics.size())),
      real (static_cast<size_t> (blockLength * numHarmonics)), imag (real.size()),
      stepReal (harmonics.size()), stepImag (harmonics.size())
{
    jassert (std::is_sorted (harmonics.begin(), harmonics.end()));

    for (auto k : harmonics)
        numbers.push_back (static_cast<double> (k));
}

void HarmonicRotors::next()
{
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
            startPower = times (startPower, start);
            stepPower = times (stepPower, step);
        }

        real[static_cast<size_t> (k)] = startPower.real();
        imag[static_cast<size_t> (k)] = startPower.imag();
        stepReal[static_cast<size_t> (k)] = stepPower.real();
        stepImag[static_cast<size_t> (k)] = stepPower.imag();
    }

    for (int n = 1; n < blockLength; ++n)
    {
        // Rows of one array that never overlap: __restrict lets the compiler take harmonics in pairs.
        const double* __restrict re = real.data() + (n - 1) * numHarmonics;
        const double* __restrict im = imag.data() + (n - 1) * numHarmonics;
        double* __restrict nextRe = real.data() + n * numHarmonics;
        double* __restrict nextIm = imag.data() + n * numHarmonics;
        const double* __restrict sRe = stepReal.data();
        const double* __restrict sIm = stepImag.data();

        for (int k = 0; k < numHarmonics; ++k)
        {
            nextRe[k] = re[k] * sRe[k] - im[k] * sIm[k];
            nextIm[k] = re[k] * sIm[k] + im[k] * sRe[k];
        }
    }

    const auto advanced = cycles + blockLength * cyclesPerSample;
    cycles = advanced - std::floor (advanced);
    nextStart += blockLength;
}

void HarmonicRotors::addTurnedBack (const float* samples, int length, double* sumReal, double* sumImag) const noexcept
{
    double* __restrict re = sumReal;
    double* __restrict im = sumImag;

    for (int n = 0; n < length; ++n)
    {
        const auto x = static_cast<double> (samples[n]);
        const double* __restrict phasorRe = realAt (n);
        const double* __restrict phasorIm = imagAt (n);

        for (int k = 0; k < numHarmonics; ++k)
        {
            re[k] += x * phasorRe[k];
            im[k] -= x * phasorIm[k];
        }
    }
}
} // namespace zel::host
