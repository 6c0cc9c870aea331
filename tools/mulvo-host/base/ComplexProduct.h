#pragma once

#include <complex>

namespace zel::host
{
/** a times b, written out: std::complex's operator* checks for NaN in a slow library call, and
    the FFT, the stretch search and the subtraction multiply millions of times. */
template <typename Value>
std::complex<Value> multiplied (std::complex<Value> a, std::complex<Value> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}
} // namespace zel::host
