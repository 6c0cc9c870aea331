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

/** The median of the bins within floorHalfWidth of each bin (fewer at the ends), at least
    1e-30. The window slides, so its values are kept sorted and change by one bin at a time
    rather than sorted afresh: the search takes several of these for every frame. */
std::vector<double> runningMedians (const std::vector<double>& power)
{
    const auto size = static_cast<int> (power.size());
    std::vector<double> medians (power.size()), window;
    int from = 0, to = 0;

    for (int b = 0; b < size; ++b)
    {
        for (; to < std::min (size, b + floorHalfWidth + 1); ++to)
        {
            const auto value = power[static_cast<size_t> (to)];
            window.insert (std::upper_bound (window.begin(), window.end(), value), value);
        }

        for (; from < b - floorHalfWidth; ++from)
            window.erase (std::lower_bound (window.begin(), window.end(), power[static_cast<size_t> (from)]));

        medians[static_cast<size_t> (b)] = std::max (window[window.size() / 2], 1.0e-30);
    }

    return medians;
}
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

    stretch.floor = runningMedians (stretch.power);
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
