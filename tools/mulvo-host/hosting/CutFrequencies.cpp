/*
 * Works out which harmonics lie below half the sample rate, from the plain values of two hosted
 * parameters; a missing parameter, unreadable value or non-positive fundamental gives no result.
 */
#include "hosting/CutFrequencies.h"

#include "hosting/HostedParameters.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
std::optional<CutFrequencies> cutFrequenciesOf (juce::AudioPluginInstance& plugin, double sampleRate)
{
    auto* freq = HostedParameters::find (plugin, Params::ids::freq);
    auto* harmonics = HostedParameters::find (plugin, Params::ids::harmonics);

    if (freq == nullptr || harmonics == nullptr)
        return std::nullopt;

    const auto f0 = HostedParameters::plainValueOf (*freq);
    const auto count = HostedParameters::plainValueOf (*harmonics);

    if (! f0 || ! count || *f0 <= 0.0)
        return std::nullopt;

    CutFrequencies cuts;
    cuts.fundamental = *f0;

    // With 60 Hz, a count of 10 and a rate of 1000, 480 is kept and 540 dropped.
    for (int k = 1; k <= juce::roundToInt (*count); ++k)
        if (k * *f0 < 0.5 * sampleRate)
            cuts.frequencies.push_back (k * *f0);

    return cuts;
}
} // namespace zel::host
