#pragma once

#include <vector>

namespace zel::host
{
class EffectSession;

/** What the hosted plug-in does to a single click: everything needed to draw its magnitude
    response and to know when its filters have settled, measured rather than computed, so it
    holds for whatever the bundle really does. */
class ImpulseResponse
{
public:
    /** Feeds a unit impulse into the first channel of a freshly prepared session, followed by
        silence, and records that channel for the given number of samples. */
    ImpulseResponse (EffectSession&, int length);

    /** Feeds the impulse and follows it for far longer than any of ZEL MULVO's settings
        needs to settle. */
    explicit ImpulseResponse (EffectSession&);

    /** The number of samples after which the rest of the response adds up (in magnitude) to
        less than `limit`: from then on, no input that started earlier can move the output by
        more than `limit` times its peak. */
    int settlingLength (double limit) const;

    /** The gain at one frequency in dB: the response's DFT evaluated at exactly that frequency. */
    double gainInDecibels (double frequency) const;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::vector<double> samples;
    double sampleRate;
    int significantLength = 0; // beyond it the response adds nothing measurable
};
} // namespace zel::host
