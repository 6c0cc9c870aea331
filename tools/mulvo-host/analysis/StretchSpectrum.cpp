#include "analysis/StretchSpectrum.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace zel::host
{
namespace
{
// Bins either side the floor is the median of: about 5 Hz, wide enough that a harmonic and its
// window's skirts are a small minority, narrow enough to follow a music's own slope.
constexpr int floorHalfWidth = 14;
}

StretchSpectrum StretchSpectrum::of (const FrameBins& frameBins, int first, int count)
{
    StretchSpectrum stretch { first, count, std::vector<double> (static_cast<size_t> (frameBins.numBins)), {} };

    for (int ch = 0; ch < frameBins.getNumChannels(); ++ch)
    {
        for (int t = first; t < first + count; ++t)
        {
            const auto* bins = frameBins.frame (ch, t);

            for (int b = 0; b < frameBins.numBins; ++b)
                stretch.power[static_cast<size_t> (b)] += std::norm (std::complex<double> (bins[b])) / count;
        }
    }

    stretch.floor.resize (stretch.power.size());
    std::vector<double> window;

    for (int b = 0; b < frameBins.numBins; ++b)
    {
        const auto from = std::max (0, b - floorHalfWidth), to = std::min (frameBins.numBins, b + floorHalfWidth + 1);
        window.assign (stretch.power.begin() + from, stretch.power.begin() + to);
        std::nth_element (window.begin(), window.begin() + static_cast<std::ptrdiff_t> (window.size() / 2), window.end());
        stretch.floor[static_cast<size_t> (b)] = std::max (window[window.size() / 2], 1.0e-30);
    }

    return stretch;
}

double StretchSpectrum::prominenceDb (const FrameBins& frameBins, double hz) const
{
    const auto i = static_cast<int> (frameBins.binOf (hz));

    if (i < 0 || i + 1 >= frameBins.numBins)
        return 0.0;

    const auto peak = std::max (power[static_cast<size_t> (i)], power[static_cast<size_t> (i + 1)]);
    return 10.0 * std::log10 (peak / floor[static_cast<size_t> (i)]);
}
} // namespace zel::host
