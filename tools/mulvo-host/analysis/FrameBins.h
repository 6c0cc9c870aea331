#pragma once

#include <complex>
#include <vector>

namespace zel::host
{
/** The Fourier bins of Hann-windowed, overlapping frames of a low band, up to LowBand::topHz,
    as FrameMaker makes them.

    Frames are long (about 2.7 s at 6 kHz: bins 0.37 Hz apart) so that a hum harmonic and a
    bass note a hertz away fall into different bins; files too short for five such frames get
    shorter ones. Every frame's start is kept, but the bins of the latest few frames only: the
    search reads five frames at once and moves on, so an hour holds no more than a minute does. */
struct FrameBins
{
    static constexpr int framesKept = 5;

    double rate = 0.0;                                                 // of the low band
    int frameLength = 0, hop = 0;                                      // in low-band samples
    int numBins = 0;                                                   // bins kept, from 0 Hz
    std::vector<double> starts;                                        // each frame's start so far, in seconds
    std::vector<std::vector<std::vector<std::complex<float>>>> latest; // [channel][frame % framesKept][bin]

    int getNumFrames() const noexcept { return static_cast<int> (starts.size()); }
    int getNumChannels() const noexcept { return static_cast<int> (latest.size()); }
    double binOf (double hz) const noexcept { return hz * frameLength / rate; }

    /** A frame's bins on one channel: one of the latest framesKept frames. */
    const std::complex<float>* frame (int channel, int index) const noexcept
    {
        return latest[static_cast<size_t> (channel)][static_cast<size_t> (index % framesKept)].data();
    }
};
} // namespace zel::host
