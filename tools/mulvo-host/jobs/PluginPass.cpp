#include "jobs/PluginPass.h"

#include "hosting/CutFrequencies.h"
#include "hosting/ImpulseResponse.h"

namespace zel::host
{
namespace
{
// The filters count as settled once everything they could still add is 80 dB below the input.
constexpr double settledBelow = 1.0e-4;
// A shorter stretch than this cannot tell neighbouring harmonics apart reliably.
constexpr double shortestMeasurableSeconds = 0.5;
} // namespace

PluginPass::PluginPass (const juce::PluginDescription& plugin, double sampleRate, int numChannels, int samplesPerBlock)
    : description (plugin), blockSize (samplesPerBlock),
      session (plugin, sampleRate, numChannels, samplesPerBlock),
      chunk (samplesPerBlock * juce::jmax (1, 16384 / samplesPerBlock))
{
}

void PluginPass::start (const PluginSettings& settings, juce::int64 numFrames, const FundamentalPath* following)
{
    session.apply (settings);

    if (following != nullptr)
    {
        automation = std::make_unique<FreqAutomation> (
            session.getPlugin(), [following] (double t) { return following->hzAt (t); },
            session.getSampleRate());
        session.setBeforeEachBlock ([this] (juce::int64 position) { automation->beforeBlock (position); });
    }

    planMeasuring (settings, numFrames, following);
}

void PluginPass::planMeasuring (const PluginSettings& settings, juce::int64 numFrames, const FundamentalPath* following)
{
    const auto sampleRate = session.getSampleRate();
    const auto cuts = cutFrequenciesOf (session.getPlugin(), sampleRate);
    where.frequencies = cuts ? cuts->frequencies : std::vector<double>();
    cutFundamental = cuts ? cuts->fundamental : 0.0;

    // The filters start from silence, so the first moments of the output carry their
    // transient; the table measures only what follows it.
    EffectSession impulseSession (description, sampleRate, session.getNumChannels(), blockSize);
    impulseSession.apply (settings);
    where.from = static_cast<juce::int64> (ImpulseResponse (impulseSession).settlingLength (settledBelow));
    where.length = numFrames - where.from;

    for (size_t k = 0; k < where.frequencies.size(); ++k)
        where.harmonics.push_back (static_cast<int> (k + 1));

    if (following != nullptr)
        where.path = [following] (double t) { return following->hzAt (t); };

    if (where.frequencies.empty())
        reason = "the plug-in shows no mains frequency and harmonics";
    else if (static_cast<double> (where.length) < shortestMeasurableSeconds * sampleRate)
        reason = "the file is too short to measure after the filters settle (they take "
               + juce::String (static_cast<double> (where.from) / sampleRate, 2) + " s)";
}

void PluginPass::process (juce::AudioBuffer<float>& buffer, int, juce::int64)
{
    session.process (buffer);
}
} // namespace zel::host
