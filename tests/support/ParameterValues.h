#pragma once

#include <array>
#include <cstddef>
#include <ostream>

/** The five parameters' plain values: hertz, a count, decibels, a Q, and 0 or 1 for bypass. */
struct ParameterValues
{
    double freq, harmonics, depth, q, bypass;

    /** In the order hosts list the parameters (Params::ids::all). */
    std::array<double, 5> inHostOrder() const { return { freq, harmonics, depth, q, bypass }; }

    double operator[] (std::size_t index) const { return inHostOrder()[index]; }

    /** Equal when every value is, bit for bit in value (a NaN equals nothing). */
    bool operator== (const ParameterValues& other) const { return inHostOrder() == other.inHostOrder(); }
    bool operator!= (const ParameterValues& other) const { return ! (*this == other); }
};

inline std::ostream& operator<< (std::ostream& out, const ParameterValues& v)
{
    return out << "{ freq " << v.freq << ", harmonics " << v.harmonics << ", depth " << v.depth
               << ", q " << v.q << ", bypass " << v.bypass << " }";
}
