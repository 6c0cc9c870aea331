#pragma once

#include <complex>
#include <vector>

namespace zel::host
{
/** An in-place radix-2 FFT of one power-of-two size, with its twiddles made once. */
class Fft
{
public:
    explicit Fft (int size);

    void forward (std::vector<std::complex<float>>&) const;

    int getSize() const noexcept { return size; }

private:
    int size;
    std::vector<std::complex<float>> twiddles;
    std::vector<int> reversed;
};
} // namespace zel::host
