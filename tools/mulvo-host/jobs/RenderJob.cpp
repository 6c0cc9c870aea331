#include "jobs/RenderJob.h"

#include "analysis/HarmonicLevels.h"
#include "audio/AudioFileWriter.h"
#include "base/Interruption.h"
#include "hosting/CutFrequencies.h"
#include "hosting/EffectSession.h"
#include "hosting/HostView.h"
#include "hosting/ImpulseResponse.h"

namespace
{
// The filters count as settled once everything they could still add is 80 dB below the input.
constexpr double settledBelow = 1.0e-4;
// A shorter stretch than this cannot tell neighbouring harmonics apart reliably.
constexpr double shortestMeasurableSeconds = 0.5;
} // namespace

RenderResult render (const RenderJob& job)
{
    RenderResult result;
    AudioFileReader reader (job.input);
    result.input = reader.getFacts();
    const auto& facts = result.input;

    if (job.output != juce::File())
        result.outputFormat = AudioFileFormats::outputFor (job.input, facts.format, job.format ? &*job.format : nullptr);

    EffectSession session (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);
    session.apply (job.settings);
    result.settings = HostView::describeSettings (session.getPlugin());

    auto& hum = result.hum;
    const auto cuts = cutFrequenciesOf (session.getPlugin(), facts.sampleRate);
    const auto frequencies = cuts ? cuts->frequencies : std::vector<double>();
    hum.fundamental = cuts ? cuts->fundamental : 0.0;

    // The filters start from silence, so the first moments of the output carry their
    // transient; the table measures only what follows it.
    EffectSession impulseSession (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);
    impulseSession.apply (job.settings);
    const auto settled = static_cast<juce::int64> (ImpulseResponse (impulseSession).settlingLength (settledBelow));
    const auto span = facts.numFrames - settled;

    hum.fromSeconds = static_cast<double> (settled) / facts.sampleRate;
    hum.toSeconds = static_cast<double> (facts.numFrames) / facts.sampleRate;

    if (frequencies.empty())
        hum.unavailableBecause = "the plug-in shows no mains frequency and harmonics";
    else if (static_cast<double> (span) < shortestMeasurableSeconds * facts.sampleRate)
        hum.unavailableBecause = "the file is too short to measure after the filters settle (they take "
                                 + juce::String (hum.fromSeconds, 2) + " s)";

    const auto measuring = hum.unavailableBecause.isEmpty();
    HarmonicLevels before (facts.sampleRate, frequencies, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));
    HarmonicLevels after (facts.sampleRate, frequencies, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));

    std::unique_ptr<AudioFileWriter> output;

    if (job.output != juce::File())
        output = std::make_unique<AudioFileWriter> (job.output, result.outputFormat, facts.sampleRate, facts.numChannels);

    const auto chunk = job.blockSize * juce::jmax (1, 16384 / job.blockSize);
    juce::AudioBuffer<float> buffer (facts.numChannels, chunk);

    for (juce::int64 position = 0; position < facts.numFrames; position += chunk)
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunk, facts.numFrames - position));
        buffer.setSize (facts.numChannels, length, false, false, true);

        reader.readNext (buffer, length);

        if (measuring)
            before.add (buffer, length, position);

        session.process (buffer);

        if (measuring)
            after.add (buffer, length, position);

        if (output != nullptr)
            output->write (buffer, length);

        if (job.progress)
            job.progress (static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    if (output != nullptr)
        output->commit();

    if (measuring)
    {
        const auto levelsBefore = before.levelsInDecibels();
        const auto levelsAfter = after.levelsInDecibels();

        for (size_t k = 0; k < frequencies.size(); ++k)
            hum.rows.push_back ({ static_cast<int> (k + 1), frequencies[k], levelsBefore[k], levelsAfter[k] });
    }

    return result;
}
