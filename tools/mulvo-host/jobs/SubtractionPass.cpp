#include "jobs/SubtractionPass.h"

#include "base/Interruption.h"
#include "subtraction/HarmonicWindowFit.h"
#include "subtraction/SteadyHum.h"

namespace
{
constexpr int highestHarmonic = 20;
constexpr double highestShareOfRate = 0.45;
// Half a window: a window of a second resolves harmonics a few hertz apart and still
// follows a hum whose level changes over seconds.
constexpr double hopSeconds = 0.5;

int hopFor (double sampleRate)
{
    const auto blocks = juce::roundToInt (hopSeconds * sampleRate / HarmonicRotors::blockLength);
    return juce::jmax (1, blocks) * HarmonicRotors::blockLength;
}
} // namespace

std::vector<int> SubtractionPass::harmonicsToTake (const HumAnalysis& analysis, double sampleRate)
{
    const auto highestHz = juce::jmax (analysis.highest, analysis.fundamental);
    std::vector<int> taken;

    for (auto k : analysis.presentHarmonics())
        if (k <= highestHarmonic && k * highestHz < highestShareOfRate * sampleRate)
            taken.push_back (k);

    return taken;
}

SubtractionPass::SubtractionPass (AudioFileReader& reader, const HumAnalysis& analysis,
                                  const std::function<void (double)>& progress)
    : path (analysis), harmonics (harmonicsToTake (analysis, reader.getFacts().sampleRate))
{
    const auto& facts = reader.getFacts();
    const auto hzAt = [this] (double t) { return path.hzAt (t); };
    HarmonicWindowFit fit (facts.sampleRate, hzAt, harmonics, facts.numChannels, hopFor (facts.sampleRate), facts.numFrames);
    juce::AudioBuffer<float> buffer (facts.numChannels, chunkLength());

    for (juce::int64 position = 0; position < facts.numFrames; position += chunkLength())
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunkLength(), facts.numFrames - position));
        reader.readNext (buffer, length);
        fit.add (buffer, length);

        if (progress)
            progress (static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    levelsBefore = fit.levelsInDecibels();
    subtractor = std::make_unique<HumSubtractor> (facts.sampleRate, hzAt, harmonics, SteadyHum::of (fit.finish()), facts.numFrames);

    where.harmonics = harmonics;
    where.path = hzAt;
    where.length = facts.numFrames;

    for (auto k : harmonics)
        where.frequencies.push_back (k * analysis.fundamental);
}

void SubtractionPass::process (juce::AudioBuffer<float>& buffer, int numSamples, juce::int64)
{
    subtractor->process (buffer, numSamples);
}

std::vector<HumRow> SubtractionPass::ownRows() const
{
    const auto levelsAfter = subtractor->levelsLeftInDecibels();
    std::vector<HumRow> rows;

    for (size_t i = 0; i < harmonics.size(); ++i)
        rows.push_back ({ harmonics[i], where.frequencies[i], levelsBefore[i], levelsAfter[i] });

    return rows;
}
