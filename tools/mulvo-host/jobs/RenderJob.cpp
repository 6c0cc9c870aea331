#include "jobs/RenderJob.h"

#include "analysis/FollowedHarmonicLevels.h"
#include "analysis/FundamentalPath.h"
#include "analysis/HarmonicLevels.h"
#include "audio/AudioFileWriter.h"
#include "audio/WavOutput.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/ToolError.h"
#include "hosting/CutFrequencies.h"
#include "hosting/EffectSession.h"
#include "hosting/FreqAutomation.h"
#include "hosting/HostView.h"
#include "hosting/ImpulseResponse.h"
#include "jobs/AnalyzeJob.h"

#include "plugin/ParameterIds.h"

namespace
{
// The filters count as settled once everything they could still add is 80 dB below the input.
constexpr double settledBelow = 1.0e-4;
// A shorter stretch than this cannot tell neighbouring harmonics apart reliably.
constexpr double shortestMeasurableSeconds = 0.5;
// The share of the progress bar an analysis before the render takes.
constexpr double analysisShare = 0.3;

void copyUnchanged (const juce::File& input, const juce::File& output)
{
    OutputFile file (output);
    juce::FileInputStream in (input);

    if (in.failedToOpen() || file.getStream().writeFromInputStream (in, -1) != input.getSize())
        throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (output) + ": the copy came out short");

    file.commit();
}

PluginSettings withSuggestion (const PluginSettings& asked, const SuggestedSettings& suggestion)
{
    // The user's own --set come after the suggestion, so they win.
    PluginSettings settings = asked;
    settings.assignments = { { Params::ids::freq, suggestion.freq }, { Params::ids::harmonics, static_cast<double> (suggestion.harmonics) },
                             { Params::ids::depth, suggestion.depth }, { Params::ids::q, suggestion.q } };
    settings.assignments.insert (settings.assignments.end(), asked.assignments.begin(), asked.assignments.end());
    return settings;
}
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
    auto settings = job.settings;
    auto progressShare = 0.0;

    if (job.automatic || job.following)
    {
        AudioFileReader analysisReader (job.input);
        result.analysed = true;
        result.analysis = analyseRecording (analysisReader, [&job] (double fraction)
                                            { if (job.progress) job.progress (analysisShare * fraction); });
        progressShare = analysisShare;

        if (! result.analysis.hum && job.automatic)
        {
            result.leftAsItIs = true;
            result.hum.unavailableBecause = "no hum found, so nothing was cut";

            if (job.output == juce::File())
                return result;

            if (! job.format)
            {
                copyUnchanged (job.input, job.output);
                return result;
            }

            // Another format was asked for: the audio goes through unchanged.
            settings.hostBypass = true;
        }
        else if (! result.analysis.hum)
        {
            throw ToolError (ExitCode::processingFailed, quoted (job.input) + " has no hum to follow: " + result.analysis.reason);
        }

        if (job.automatic && result.analysis.hum)
        {
            result.suggestion = SuggestedSettings::suggest (result.analysis, settingLimitsOf (session.getPlugin()), job.following);
            settings = withSuggestion (settings, result.suggestion);
        }
    }

    session.apply (settings);
    result.settings = HostView::describeSettings (session.getPlugin());

    std::unique_ptr<FreqAutomation> automation;
    const FundamentalPath path (result.analysis);

    if (job.following)
    {
        automation = std::make_unique<FreqAutomation> (session.getPlugin(), [&path] (double t) { return path.hzAt (t); },
                                                        facts.sampleRate);
        session.setBeforeEachBlock ([&automation] (juce::int64 position) { automation->beforeBlock (position); });
    }

    auto& hum = result.hum;
    const auto cuts = cutFrequenciesOf (session.getPlugin(), facts.sampleRate);
    const auto frequencies = cuts ? cuts->frequencies : std::vector<double>();
    hum.fundamental = cuts ? cuts->fundamental : 0.0;

    // The filters start from silence, so the first moments of the output carry their
    // transient; the table measures only what follows it.
    EffectSession impulseSession (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);
    impulseSession.apply (settings);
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

    // A followed hum is measured along its path, not at the grid point freq starts on.
    const auto followedPath = [&path] (double t) { return path.hzAt (t); };
    const auto numCut = static_cast<int> (frequencies.size());
    FollowedHarmonicLevels followedBefore (facts.sampleRate, followedPath, numCut, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));
    FollowedHarmonicLevels followedAfter (facts.sampleRate, followedPath, numCut, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));

    std::unique_ptr<AudioFileWriter> output;

    if (job.output != juce::File())
        output = std::make_unique<AudioFileWriter> (job.output, result.outputFormat, facts.sampleRate, facts.numChannels);

    std::unique_ptr<AudioFileWriter> residual;

    if (job.residual != juce::File() && job.output != juce::File())
        residual = std::make_unique<AudioFileWriter> (job.residual, WavOutput::formatFor (32),
                                                      facts.sampleRate, facts.numChannels);

    const auto chunk = job.blockSize * juce::jmax (1, 16384 / job.blockSize);
    juce::AudioBuffer<float> buffer (facts.numChannels, chunk), removed (facts.numChannels, chunk);

    for (juce::int64 position = 0; position < facts.numFrames; position += chunk)
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunk, facts.numFrames - position));
        buffer.setSize (facts.numChannels, length, false, false, true);

        reader.readNext (buffer, length);

        if (measuring)
            (job.following ? static_cast<void> (followedBefore.add (buffer, length, position)) : before.add (buffer, length, position));

        if (residual != nullptr)
            for (int ch = 0; ch < facts.numChannels; ++ch)
                removed.copyFrom (ch, 0, buffer, ch, 0, length);

        session.process (buffer);

        if (residual != nullptr)
        {
            for (int ch = 0; ch < facts.numChannels; ++ch)
                removed.addFrom (ch, 0, buffer, ch, 0, length, -1.0f);

            residual->write (removed, length);
        }

        if (measuring)
            (job.following ? static_cast<void> (followedAfter.add (buffer, length, position)) : after.add (buffer, length, position));

        if (output != nullptr)
            output->write (buffer, length);

        if (job.progress)
            job.progress (progressShare + (1.0 - progressShare) * static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    if (residual != nullptr)
        residual->commit();

    if (output != nullptr)
        output->commit();

    if (measuring)
    {
        const auto levelsBefore = job.following ? followedBefore.levelsInDecibels() : before.levelsInDecibels();
        const auto levelsAfter = job.following ? followedAfter.levelsInDecibels() : after.levelsInDecibels();

        for (size_t k = 0; k < frequencies.size(); ++k)
            hum.rows.push_back ({ static_cast<int> (k + 1), job.following ? static_cast<double> (k + 1) * result.analysis.fundamental : frequencies[k],
                                  levelsBefore[k], levelsAfter[k] });
    }

    if (automation != nullptr)
    {
        result.automationMoves = automation->getNumMoves();
        result.followedLowest = automation->getLowest();
        result.followedHighest = automation->getHighest();
        hum.fundamental = result.analysis.fundamental;
    }

    return result;
}
