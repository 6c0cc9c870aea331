#include "subtraction/TrackCorrection.h"

#include "base/Median.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <numeric>

namespace zel::host
{
namespace TrackCorrection
{
namespace
{
using Complex = std::complex<double>;

// Pairs of windows either side in the running median of the turn, then in the line through it.
constexpr int medianReach = 8, lineReach = 32;

double wrapped (double angle)
{
    return angle - juce::MathConstants<double>::twoPi * std::round (angle / juce::MathConstants<double>::twoPi);
}

/** How far the fundamental turns against the tracked phase from one window to the next: what
    the track gets slightly wrong. Each harmonic's turn, the most trusted first, is unwrapped
    against what the more trusted ones predict, and they are combined by their trust: how far
    analysis found the hum above the music there, times the number squared (a higher harmonic
    turns further for the same error). */
double fundamentalTurnBetween (const HarmonicWindows& windows, const std::vector<int>& numbers,
                               const std::vector<double>& trust, int w)
{
    std::vector<int> order (static_cast<size_t> (windows.numHarmonics));
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&trust] (int a, int b) { return trust[static_cast<size_t> (a)] > trust[static_cast<size_t> (b)]; });
    double turn = 0.0, weighted = 0.0, total = 0.0;

    for (auto k : order)
    {
        Complex product;

        for (int ch = 0; ch < windows.numChannels; ++ch)
            product += windows.at (w + 1, ch, k) * std::conj (windows.at (w, ch, k));

        const auto number = static_cast<double> (numbers[static_cast<size_t> (k)]);
        const auto predicted = number * turn;
        const auto angle = predicted + wrapped (std::arg (product) - predicted);
        weighted += trust[static_cast<size_t> (k)] * angle / number;
        total += trust[static_cast<size_t> (k)];

        if (total > 0.0)
            turn = weighted / total;
    }

    return turn;
}

/** The fundamental's turn between every pair of neighbouring windows, with a running median
    over a few pairs so that a note's jump does not bend it. */
} // namespace

std::vector<double> turns (const HarmonicWindows& windows, const std::vector<int>& numbers, const std::vector<double>& trust)
{
    std::vector<double> raw;

    for (int w = 0; w + 1 < windows.numWindows; ++w)
        raw.push_back (fundamentalTurnBetween (windows, numbers, trust, w));

    std::vector<double> medians, smooth;
    const auto count = static_cast<int> (raw.size());

    for (int j = 0; j < count; ++j)
        medians.push_back (median ({ raw.begin() + std::max (0, j - medianReach), raw.begin() + std::min (count, j + medianReach + 1) }));

    // Then a straight line through a longer run, read at its middle: the track's error changes
    // steadily over seconds (a drift it extrapolates wrongly), the noise from turn to turn.
    for (int j = 0; j < count; ++j)
    {
        const auto from = std::max (0, j - lineReach), to = std::min (count, j + lineReach + 1);
        double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;

        for (int i = from; i < to; ++i)
        {
            const auto x = static_cast<double> (i - j), y = medians[static_cast<size_t> (i)];
            n += 1.0, sx += x, sy += y, sxx += x * x, sxy += x * y;
        }

        const auto spread = n * sxx - sx * sx;
        const auto slope = spread > 0.0 ? (n * sxy - sx * sy) / spread : 0.0;
        smooth.push_back ((sy - slope * sx) / n);
    }

    return smooth;
}
} // namespace TrackCorrection
} // namespace zel::host
