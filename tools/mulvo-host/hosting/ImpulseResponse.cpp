#include "hosting/ImpulseResponse.h"

#include "hosting/EffectSession.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace zel::host
{
namespace
{
// How long an impulse is followed to see the filters settle; far longer than any setting needs.
constexpr double impulseSeconds = 4.0;
} // namespace

ImpulseResponse::ImpulseResponse (EffectSession& session, int length)
    : sampleRate (session.getSampleRate())
{
    juce::AudioBuffer<float> buffer (session.getNumChannels(), length);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    session.process (buffer);

    samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    significantLength = settlingLength (1.0e-9);
}

ImpulseResponse::ImpulseResponse (EffectSession& session)
    : ImpulseResponse (session, static_cast<int> (std::ceil (impulseSeconds * session.getSampleRate())))
{
}

int ImpulseResponse::settlingLength (double limit) const
{
    double rest = 0.0;

    for (auto n = static_cast<int> (samples.size()); --n >= 0;)
    {
        rest += std::abs (samples[static_cast<size_t> (n)]);

        if (rest >= limit)
            return n + 1;
    }

    return 0;
}

double ImpulseResponse::gainInDecibels (double frequency) const
{
    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    std::complex<double> sum;

    // A rotating phasor, re-anchored every 4096 samples so its rounding errors cannot build up
    // (Goertzel's recursion loses accuracy at low frequencies over long responses).
    for (int start = 0; start < significantLength; start += 4096)
    {
        auto rotor = std::polar (1.0, -omega * start);
        const auto step = std::polar (1.0, -omega);
        const auto end = std::min (significantLength, start + 4096);

        for (int n = start; n < end; ++n)
        {
            sum += samples[static_cast<size_t> (n)] * rotor;
            rotor *= step;
        }
    }

    return 20.0 * std::log10 (std::max (std::abs (sum), 1.0e-10));
}
} // namespace zel::host
