/*
 * Scores evenly spaced fundamentals by how far their harmonics rise above the spectrum around
 * them, then keeps the strongest local peaks that are not too close together.
 */
#include "analysis/CombCandidates.h"

#include "analysis/HumBand.h"
#include "analysis/LowBand.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace zel::host
{
namespace
{
constexpr int candidatesPerStretch = 8;
constexpr double combStep = 0.05, candidateSpacing = 0.3;

std::vector<std::pair<double, double>> combScores (const FrameBins& frameBins, const StretchSpectrum& stretch)
{
    std::vector<std::pair<double, double>> scores; // (f0, score)

    // The small tolerance keeps the top of the range in the scan despite the rounding that builds
    // up over the steps.
    for (auto f0 = HumBand::lowestMains; f0 <= HumBand::highestMains + 1.0e-9; f0 += combStep)
    {
        double score = 0.0;

        // Each harmonic adds its prominence above 3 dB, limited to 20: 2 dB adds 0, 10 dB adds 7
        // and 30 dB adds 20. The limit stops one loud tone from outweighing a whole comb.
        for (int k = 1; k <= HumBand::highestHarmonic && k * f0 < LowBand::topHz; ++k)
            score += juce::jlimit (0.0, 20.0, stretch.prominenceDb (frameBins, k * f0) - 3.0);

        scores.emplace_back (f0, score);
    }

    return scores;
}
} // namespace

std::vector<double> combCandidates (const FrameBins& frameBins, const StretchSpectrum& stretch)
{
    const auto scores = combScores (frameBins, stretch);
    std::vector<std::pair<double, double>> peaks;

    for (size_t i = 0; i < scores.size(); ++i)
    {
        // Scores are never negative, so -1 lets the first and last entries count as peaks.
        const auto left = i > 0 ? scores[i - 1].second : -1.0;
        const auto right = i + 1 < scores.size() ? scores[i + 1].second : -1.0;

        if (scores[i].second > 0.0 && scores[i].second >= left && scores[i].second >= right)
            peaks.push_back (scores[i]);
    }

    std::sort (peaks.begin(), peaks.end(), [] (auto& a, auto& b) { return a.second > b.second; });
    std::vector<double> chosen;

    for (const auto& [f0, score] : peaks)
    {
        if (static_cast<int> (chosen.size()) >= candidatesPerStretch)
            break;

        // Going from the strongest down, a peak near a chosen one is dropped: after 50.00, 50.25
        // goes and 50.35 stays.
        if (std::none_of (chosen.begin(), chosen.end(), [f = f0] (double c) { return std::abs (c - f) < candidateSpacing; }))
            chosen.push_back (f0);
    }

    return chosen;
}
} // namespace zel::host
