#include "subtraction/LocalTurn.h"

#include "base/ComplexProduct.h"
#include "subtraction/Neighbourhood.h"

#include <cmath>

namespace zel::host
{
namespace LocalTurn
{
namespace
{
using Complex = std::complex<double>;

// The step between the further turns tried, in radians per hop of the fundamental: the peak
// is placed between the steps by a parabola.
constexpr double stepSize = 0.002;


/** The harmonics' coherent power in the neighbourhood when the fundamental turns `extra`
    further per hop: the sum over harmonics of the weighted windows' sum, turned back. */
double coherence (const std::vector<std::vector<Complex>>& turnedBack, const std::vector<double>& shape,
                  const std::vector<double>& weights, const std::vector<double>& numbers, int numChannels, int offset,
                  double extra)
{
    double total = 0.0;
    std::vector<Complex> turns (shape.size()); // the turn at each window, stepped once for every channel

    for (size_t k = 0; k < numbers.size(); ++k)
    {
        if (weights[k] <= 0.0)
            continue;

        const auto step = std::polar (1.0, -numbers[k] * extra);
        auto r = std::polar (1.0, -numbers[k] * extra * offset);

        for (auto& turn : turns)
            turn = r, r = multiplied (r, step);

        double power = 0.0;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            Complex sum;

            for (size_t i = 0; i < shape.size(); ++i)
                sum += shape[i] * multiplied (turnedBack[k][i * static_cast<size_t> (numChannels) + static_cast<size_t> (ch)], turns[i]);

            power += std::norm (sum);
        }

        total += weights[k] * power;
    }

    return total;
}
} // namespace

double around (const HarmonicWindows& windows, int w, int reach, const std::vector<int>& numbers, const std::vector<double>& clarity,
               const std::vector<double>& phase, double widest)
{
    // The windows as a contiguous run (a window too little inside the signal weighs nothing).
    const auto first = std::max (0, w - reach), last = std::min (windows.numWindows - 1, w + reach);
    std::vector<double> shape, harmonicNumbers, weights;
    std::vector<std::vector<Complex>> turnedBack (numbers.size());

    for (int i = first; i <= last; ++i)
    {
        shape.push_back (Neighbourhood::counts (windows, i) ? Neighbourhood::shapeAt (i - w, reach) : 0.0);
    }

    for (size_t k = 0; k < numbers.size(); ++k)
    {
        const auto number = static_cast<double> (numbers[k]);
        double energy = 0.0;
        harmonicNumbers.push_back (number);

        if (clarity[k] <= 0.0)
        {
            weights.push_back (0.0);
            continue;
        }

        for (int i = first; i <= last; ++i)
        {
            const auto back = std::polar (1.0, -number * (phase[static_cast<size_t> (i)] - phase[static_cast<size_t> (w)]));

            for (int ch = 0; ch < windows.numChannels; ++ch)
            {
                const auto value = windows.at (i, ch, static_cast<int> (k));
                turnedBack[k].push_back (multiplied (value, back));
                energy += shape[static_cast<size_t> (i - first)] * std::norm (value);
            }
        }

        // Each harmonic's say is its coherence, not its loudness: the clear ones lead.
        weights.push_back (energy > 0.0 ? clarity[k] / energy : 0.0);
    }

    std::vector<double> scores;
    const auto stepsEachSide = std::max (1, static_cast<int> (std::round (widest / stepSize)));

    for (int s = -stepsEachSide; s <= stepsEachSide; ++s)
        scores.push_back (coherence (turnedBack, shape, weights, harmonicNumbers, windows.numChannels, first - w, s * stepSize));

    auto best = static_cast<int> (std::max_element (scores.begin(), scores.end()) - scores.begin());

    if (best == 0 || best == static_cast<int> (scores.size()) - 1)
        return 0.0;

    // A parabola through the peak and its neighbours places it between the steps.
    const auto before = scores[static_cast<size_t> (best - 1)], at = scores[static_cast<size_t> (best)],
               after = scores[static_cast<size_t> (best + 1)];
    const auto curvature = before - 2.0 * at + after;
    const auto shift = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return (best - stepsEachSide + shift) * stepSize;
}
} // namespace LocalTurn
} // namespace zel::host
