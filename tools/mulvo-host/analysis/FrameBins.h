#pragma once

#include "analysis/LowBand.h"

#include <complex>
#include <vector>

namespace zel::host
{
/** The Fourier bins of Hann-windowed, overlapping frames of a low band, up to LowBand::topHz.

    Frames are long (about 2.7 s at 6 kHz: bins 0.37 Hz apart) so that a hum harmonic and a
    bass note a hertz away fall into different bins; files too short for five such frames get
    shorter ones. */
struct FrameBins
{
    double rate = 0.0;                 // of the low band
    int frameLength = 0, hop = 0;      // in low-band samples
    int numBins = 0;                   // bins kept, from 0 Hz
    std::vector<double> starts;        // each frame's start, in seconds
    std::vector<std::vector<std::vector<std::complex<float>>>> bins;   // [channel][frame][bin]

    static FrameBins of (const LowBand&);

    int getNumFrames() const noexcept   { return static_cast<int> (starts.size()); }
    double binOf (double hz) const noexcept   { return hz * frameLength / rate; }
};
} // namespace zel::host
