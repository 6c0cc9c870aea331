#include "analysis/Fft.h"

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
}

void Fft::forward (std::vector<std::complex<float>>& data) const
{
    jassert (static_cast<int> (data.size()) == size);

    for (int i = 0; i < size; ++i)
        if (i < reversed[static_cast<size_t> (i)])
            std::swap (data[static_cast<size_t> (i)], data[static_cast<size_t> (reversed[static_cast<size_t> (i)])]);

    for (int half = 1; half < size; half *= 2)
    {
        const auto stride = size / (2 * half);

        for (int start = 0; start < size; start += 2 * half)
        {
            for (int j = 0; j < half; ++j)
            {
                auto& a = data[static_cast<size_t> (start + j)];
                auto& b = data[static_cast<size_t> (start + j + half)];
                // Written out: std::complex's operator* checks for NaN in a slow library call.
                const auto& w = twiddles[static_cast<size_t> (j * stride)];
                const std::complex<float> t (w.real() * b.real() - w.imag() * b.imag(),
                                             w.real() * b.imag() + w.imag() * b.real());
                b = a - t;
                a += t;
            }
        }
    }
}
} // namespace zel::host
