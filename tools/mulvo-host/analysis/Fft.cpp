#include "analysis/Fft.h"

#include "base/ComplexProduct.h"
#include "base/Vectors.h"

#include <juce_core/juce_core.h>

namespace zel::host
{
Fft::Fft (int fftSize)
    : size (fftSize), twiddles (static_cast<size_t> (fftSize / 2)), reversed (static_cast<size_t> (fftSize))
{
    jassert (juce::isPowerOfTwo (size));

    for (int i = 0; i < size / 2; ++i)
        twiddles[static_cast<size_t> (i)] = std::polar (1.0f, static_cast<float> (-juce::MathConstants<double>::twoPi * i / size));

    int bits = 0;

    while ((1 << bits) < size)
        ++bits;

    for (int i = 0; i < size; ++i)
    {
        int r = 0;

        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);

        reversed[static_cast<size_t> (i)] = r;
    }

    for (int half = 2; half < size; half *= 2)
        for (int j = 0; j < half; ++j)
        {
            const auto& w = twiddles[static_cast<size_t> (j * (size / (2 * half)))];
            stageReal.insert (stageReal.end(), { w.real(), w.real() });
            stageImag.insert (stageImag.end(), { -w.imag(), w.imag() });
        }
}

void Fft::forward (std::vector<std::complex<float>>& data) const
{
    jassert (static_cast<int> (data.size()) == size);

    for (int i = 0; i < size; ++i)
        if (i < reversed[static_cast<size_t> (i)])
            std::swap (data[static_cast<size_t> (i)], data[static_cast<size_t> (reversed[static_cast<size_t> (i)])]);

    // The first stage one butterfly at a time (its pairs are neighbours).
    for (int start = 0; start + 1 < size; start += 2)
    {
        auto& a = data[static_cast<size_t> (start)];
        auto& b = data[static_cast<size_t> (start + 1)];
        const auto t = multiplied (twiddles.front(), b);
        b = a - t;
        a += t;
    }

    // The others two butterflies at a time, in vectors of four floats (two complex values): the
    // product w b as (re w, re w) (re b, im b) + (-im w, im w) (im b, re b), which rounds exactly
    // as re w re b - im w im b and re w im b + im w re b do.
    auto* values = reinterpret_cast<float*> (data.data());
    const auto* stageRe = stageReal.data();
    const auto* stageIm = stageImag.data();

    for (int half = 2; half < size; stageRe += 2 * half, stageIm += 2 * half, half *= 2)
        for (int start = 0; start < size; start += 2 * half)
            for (int j = 0; j < half; j += 2)
            {
                auto* a = values + 2 * (start + j);
                auto* b = a + 2 * half;
                const auto bValues = loadVector<FourFloats> (b);
                const auto t = loadVector<FourFloats> (stageRe + 2 * j) * bValues
                             + loadVector<FourFloats> (stageIm + 2 * j) * swappedPairs (bValues);
                const auto aValues = loadVector<FourFloats> (a);
                storeVector (b, aValues - t);
                storeVector (a, aValues + t);
            }
}
} // namespace zel::host
