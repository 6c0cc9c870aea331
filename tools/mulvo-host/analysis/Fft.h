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
    // From the stage of 2-point halves on, each stage's twiddles in order, two to a vector of
    // four floats: the real parts twice each, and the imaginary parts negated then as they are.
    std::vector<float> stageReal, stageImag;
};
} // namespace zel::host
