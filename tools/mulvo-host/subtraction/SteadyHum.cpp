#include "subtraction/SteadyHum.h"

#include <algorithm>
#include <cmath>

namespace SteadyHum
{
namespace
{
using Complex = std::complex<double>;

// A neighbour joins the mean unless it is this many times further from the median than the
// neighbours typically are, and by more than this share of the hum's own amplitude.
constexpr double outlierSpread = 3.0, outlierShare = 0.1;

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

double hannGainAt (double binOffset)
{
    const auto x = std::abs (binOffset);

    if (x < 1.0e-9)
        return 1.0;

    if (std::abs (x - 1.0) < 1.0e-9)
        return 0.5;

    const auto pix = juce::MathConstants<double>::pi * x;
    return std::abs (std::sin (pix) / pix / (1.0 - x * x));
}

/** How far the harmonic turns from each window to the next, over all channels. */
std::vector<double> turnsBetweenWindows (const HarmonicWindows& windows, int k)
{
    std::vector<double> turns;

    for (int w = 0; w + 1 < windows.numWindows; ++w)
    {
        Complex product;

        for (int ch = 0; ch < windows.numChannels; ++ch)
            product += windows.at (w + 1, ch, k) * std::conj (windows.at (w, ch, k));

        turns.push_back (std::arg (product));
    }

    return turns;
}

struct Neighbourhood
{
    int first, last;   // inclusive
};

void modelWindow (const HarmonicWindows& windows, int k, int w, double turn, HumModel& model)
{
    const Neighbourhood near { std::max (0, w - reach), std::min (windows.numWindows - 1, w + reach) };
    const auto numChannels = windows.numChannels;
    const auto count = static_cast<size_t> (near.last - near.first + 1);

    // Every neighbour, turned back to this window's time.
    std::vector<Complex> turnedBack (count * static_cast<size_t> (numChannels));
    std::vector<Complex> middle (static_cast<size_t> (numChannels));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        std::vector<double> re, im;

        for (int i = near.first; i <= near.last; ++i)
        {
            const auto value = windows.at (i, ch, k) * std::polar (1.0, -turn * (i - w));
            turnedBack[static_cast<size_t> ((i - near.first) * numChannels + ch)] = value;
            re.push_back (value.real());
            im.push_back (value.imag());
        }

        middle[static_cast<size_t> (ch)] = { median (re), median (im) };
    }

    std::vector<double> distances;
    double middleSize = 0.0;

    for (const auto& m : middle)
        middleSize += std::norm (m);

    for (size_t i = 0; i < count; ++i)
    {
        double distance = 0.0;

        for (int ch = 0; ch < numChannels; ++ch)
            distance += std::norm (turnedBack[i * static_cast<size_t> (numChannels) + static_cast<size_t> (ch)] - middle[static_cast<size_t> (ch)]);

        distances.push_back (std::sqrt (distance));
    }

    const auto limit = std::max (outlierSpread * median (distances), outlierShare * std::sqrt (middleSize));
    const auto gain = hannGainAt (turn / juce::MathConstants<double>::pi);   // a window spans two hops
    std::vector<Complex> sum (static_cast<size_t> (numChannels));
    double weightSum = 0.0;

    for (int i = near.first; i <= near.last; ++i)
    {
        const auto index = static_cast<size_t> (i - near.first);

        if (distances[index] > limit)
            continue;

        const auto c = std::cos (0.5 * juce::MathConstants<double>::pi * (i - w) / (reach + 1));
        const auto weight = c * c;
        weightSum += weight;

        for (int ch = 0; ch < numChannels; ++ch)
            sum[static_cast<size_t> (ch)] += weight * turnedBack[index * static_cast<size_t> (numChannels) + static_cast<size_t> (ch)];
    }

    for (int ch = 0; ch < numChannels; ++ch)
        model.amplitudes.at (w, ch, k) = weightSum > 0.0 ? sum[static_cast<size_t> (ch)] / (weightSum * gain) : Complex();

    model.turns.at (w, 0, k) = turn;
}
} // namespace

HumModel of (const HarmonicWindows& windows)
{
    HumModel model;
    model.amplitudes.hop = model.turns.hop = windows.hop;
    model.amplitudes.resize (windows.numWindows, windows.numChannels, windows.numHarmonics);
    model.turns.resize (windows.numWindows, 1, windows.numHarmonics);

    for (int k = 0; k < windows.numHarmonics; ++k)
    {
        const auto turns = turnsBetweenWindows (windows, k);

        for (int w = 0; w < windows.numWindows; ++w)
        {
            const auto from = std::max (0, w - reach), to = std::min (static_cast<int> (turns.size()), w + reach);
            const auto turn = median ({ turns.begin() + from, turns.begin() + std::max (from, to) });
            modelWindow (windows, k, w, turn, model);
        }
    }

    return model;
}
} // namespace SteadyHum
