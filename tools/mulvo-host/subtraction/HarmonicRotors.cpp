#include "subtraction/HarmonicRotors.h"

#include "base/Vectors.h"
#include "subtraction/ComplexTimes.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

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

    // Two harmonics at a time, each stepped along the block in registers (an odd count's last
    // one is paired with itself, and its copy never stored).
    for (int k = 0; k < numHarmonics; k += 2)
    {
        const auto second = static_cast<size_t> (std::min (k + 1, numHarmonics - 1));
        const auto first = static_cast<size_t> (k);
        TwoDoubles re { real[first], real[second] }, im { imag[first], imag[second] };
        const TwoDoubles sRe { stepReal[first], stepReal[second] }, sIm { stepImag[first], stepImag[second] };

        for (int n = 1; n < blockLength; ++n)
        {
            const TwoDoubles nextRe = re * sRe - im * sIm;
            const TwoDoubles nextIm = re * sIm + im * sRe;
            re = nextRe;
            im = nextIm;

            const auto row = static_cast<size_t> (n * numHarmonics);
            real[row + first] = re[0];
            imag[row + first] = im[0];
            real[row + second] = re[1];
            imag[row + second] = im[1];
        }
    }

    const auto advanced = cycles + blockLength * cyclesPerSample;
    cycles = advanced - std::floor (advanced);
    nextStart += blockLength;
}

void HarmonicRotors::addTurnedBack (const float* samples, int length, double* sumReal, double* sumImag) const noexcept
{
    // Two harmonics at a time, each summed along the block in registers, in the samples' order.
    for (int k = 0; k < numHarmonics; k += 2)
    {
        if (k + 1 == numHarmonics)
        {
            for (int n = 0; n < length; ++n)
            {
                const auto x = static_cast<double> (samples[n]);
                sumReal[k] += x * realAt (n)[k];
                sumImag[k] -= x * imagAt (n)[k];
            }

            break;
        }

        TwoDoubles re, im, phasorRe, phasorIm;
        std::memcpy (&re, sumReal + k, sizeof (re));
        std::memcpy (&im, sumImag + k, sizeof (im));

        for (int n = 0; n < length; ++n)
        {
            const auto x = static_cast<double> (samples[n]);
            std::memcpy (&phasorRe, realAt (n) + k, sizeof (phasorRe));
            std::memcpy (&phasorIm, imagAt (n) + k, sizeof (phasorIm));
            re += x * phasorRe;
            im -= x * phasorIm;
        }

        std::memcpy (sumReal + k, &re, sizeof (re));
        std::memcpy (sumImag + k, &im, sizeof (im));
    }
}
} // namespace zel::host
