#pragma once

#include <cstddef>
#include <ostream>

/** The five parameters' plain values: hertz, a count, decibels, a Q, and 0 or 1 for bypass. */
struct ParameterValues
{
    double freq, harmonics, depth, q, bypass;

    /** By position, in the order hosts list the parameters (Params::ids::all). */
    double operator[] (std::size_t index) const
    {
        const double inHostOrder[] { freq, harmonics, depth, q, bypass };
        return inHostOrder[index];
    }

    bool operator== (const ParameterValues& other) const
    {
        return freq == other.freq && harmonics == other.harmonics && depth == other.depth
            && q == other.q && bypass == other.bypass;
    }

    bool operator!= (const ParameterValues& other) const { return ! (*this == other); }
};

inline std::ostream& operator<< (std::ostream& out, const ParameterValues& v)
{
    return out << "{ freq " << v.freq << ", harmonics " << v.harmonics << ", depth " << v.depth
               << ", q " << v.q << ", bypass " << v.bypass << " }";
}
