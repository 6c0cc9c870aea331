/*
 * Rebuilds the hum's phase sample by sample from the case's frequency track, then for each channel
 * fits and subtracts one constant-amplitude sinusoid per harmonic.
 */
#include "SteadyFitReference.h"

juce::AudioBuffer<float> steadyFitRemoved (const QualityCase& c)
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    auto cleaned = c.hummy();
    const auto n = cleaned.getNumSamples();
    const auto harmonics = static_cast<size_t> (c.numHarmonics);

    // The hum's phase, accumulated as the mix's hum was made.
    std::vector<double> phase (static_cast<size_t> (n));

    // Wrapping at two pi keeps the angles small and does no harm below, as whole multiples of the
    // phase stay equivalent. Sample i advances by the frequency at sample i - 1.
    for (int i = 1; i < n; ++i)
        phase[static_cast<size_t> (i)] = std::fmod (phase[static_cast<size_t> (i - 1)] + twoPi * c.hzAt ((i - 1) / c.sampleRate) / c.sampleRate, twoPi);

    for (int ch = 0; ch < cleaned.getNumChannels(); ++ch)
    {
        // Per harmonic, the normal equations of a cos (k phase) + b sin (k phase).
        std::vector<double> cc (harmonics), ss (harmonics), cs (harmonics), xc (harmonics), xs (harmonics);

        // The sums for every harmonic are complete before anything is subtracted, so the fits do
        // not depend on the harmonics' order.
        for (int i = 0; i < n; ++i)
        {
            const auto x = static_cast<double> (cleaned.getSample (ch, i));

            for (size_t k = 0; k < harmonics; ++k)
            {
                const auto angle = static_cast<double> (k + 1) * phase[static_cast<size_t> (i)];
                const auto co = std::cos (angle), si = std::sin (angle);
                cc[k] += co * co, ss[k] += si * si, cs[k] += co * si, xc[k] += x * co, xs[k] += x * si;
            }
        }

        for (size_t k = 0; k < harmonics; ++k)
        {
            // Cramer's rule for the two-by-two system. Over many whole periods cc and ss near n /
            // 2 and cs nears 0, so a is about 2 xc / n.
            const auto determinant = cc[k] * ss[k] - cs[k] * cs[k];
            const auto a = (xc[k] * ss[k] - xs[k] * cs[k]) / determinant, b = (xs[k] * cc[k] - xc[k] * cs[k]) / determinant;

            for (int i = 0; i < n; ++i)
            {
                const auto angle = static_cast<double> (k + 1) * phase[static_cast<size_t> (i)];
                cleaned.setSample (ch, i, static_cast<float> (cleaned.getSample (ch, i) - (a * std::cos (angle) + b * std::sin (angle))));
            }
        }
    }

    return cleaned;
}
