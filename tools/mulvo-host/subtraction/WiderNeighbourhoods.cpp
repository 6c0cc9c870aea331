/*
 * Refines one window's steady tone by pooling it with tones measured further out, weighted by
 * inverse variance. A running sum and precision grow step by step, while every mean so far is kept
 * with its deviation, so that each new one can be tested against all narrower ones.
 */
#include "subtraction/WiderNeighbourhoods.h"

#include "base/ComplexProduct.h"

#include <cmath>

namespace zel::host
{
namespace WiderNeighbourhoods
{
namespace
{
// How many standard deviations (of the two means together) two means may differ by and agree.
constexpr double agreementWidth = 1.0;
} // namespace

std::vector<std::complex<double>> around (const std::vector<SteadyTone>& tones, int w, double number,
                                          const std::vector<double>& path)
{
    using Complex = std::complex<double>;
    const auto& own = tones[static_cast<size_t> (w)];

    // A window without a measured tone keeps its own mean however steady its surroundings are, so
    // a zeroed harmonic is not filled in from them.
    if (! own.measured())
        return own.mean;

    const auto numChannels = own.mean.size();
    const auto numWindows = static_cast<int> (tones.size());

    // Each mean weighs the tones in it by their precision; the means taken so far, narrowest
    // first, with their standard deviations.
    std::vector<Complex> sum (numChannels), means (own.mean);
    std::vector<double> deviations { std::sqrt (own.variance) };
    auto precision = 1.0 / own.variance;

    for (size_t ch = 0; ch < numChannels; ++ch)
        sum[ch] = own.mean[ch] * precision;

    // Near an end the steps go on with one side: at w = 2 of 11 windows, they take in 6, then 10,
    // then stop.
    for (int step = 1; step <= steps && (w - step * spacing >= 0 || w + step * spacing < numWindows); ++step)
    {
        for (const auto side : { -1, 1 })
        {
            const auto j = w + side * step * spacing;

            if (j < 0 || j >= numWindows || ! tones[static_cast<size_t> (j)].measured())
                continue;

            const auto& far = tones[static_cast<size_t> (j)];
            // With number 3 and a path 0.1 radians further on at j, the far tone is turned back by
            // 0.3.
            const auto back = std::polar (1.0, -number * (path[static_cast<size_t> (j)] - path[static_cast<size_t> (w)]));
            const auto farPrecision = 1.0 / far.variance;

            for (size_t ch = 0; ch < numChannels; ++ch)
                sum[ch] += farPrecision * multiplied (far.mean[ch], back);

            precision += farPrecision;
        }

        const auto deviation = std::sqrt (1.0 / precision);
        const auto widest = means.size();
        means.resize (widest + numChannels);

        for (size_t ch = 0; ch < numChannels; ++ch)
            means[widest + ch] = sum[ch] / precision;

        for (size_t narrower = 0; narrower < deviations.size(); ++narrower)
        {
            double distance = 0.0;

            for (size_t ch = 0; ch < numChannels; ++ch)
                distance += std::norm (means[widest + ch] - means[narrower * numChannels + ch]);

            // Three tones of variance 0.04 give precision 75 and deviation 0.115; against the
            // first's 0.2, the means may differ by 0.315. Beyond that the previous mean is
            // returned, at step 1 the window's own.
            if (std::sqrt (distance) > agreementWidth * (deviation + deviations[narrower]))
                return { means.begin() + static_cast<std::ptrdiff_t> (widest - numChannels),
                         means.begin() + static_cast<std::ptrdiff_t> (widest) };
        }

        deviations.push_back (deviation);
    }

    return { means.end() - static_cast<std::ptrdiff_t> (numChannels), means.end() };
}
} // namespace WiderNeighbourhoods
} // namespace zel::host
