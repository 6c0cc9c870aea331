#pragma once

#include <complex>

namespace zel::host
{
/** a x b written out: std::complex's operator* checks for NaN in a slow library call. */
inline std::complex<double> times (std::complex<double> a, std::complex<double> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}
} // namespace zel::host
