/*
 * Renders a WAV file through a plug-in with a table of its hum before and after, and measures or
 * draws a plug-in's magnitude response. Each of the three jobs opens an EffectSession, applies the
 * settings and takes an ImpulseResponse from a session: render uses it to find when the filters
 * have settled, the other two to read gains. The harmonics come from the plug-in's own parameters,
 * so the settings must be applied before harmonicsOf runs. Output files are committed as the last
 * step, after everything that can throw while filling them.
 */
#include "Jobs.h"

#include "EffectSession.h"
#include "HarmonicLevels.h"
#include "HostView.h"
#include "HostedParameters.h"
#include "ImpulseResponse.h"
#include "Interruption.h"
#include "OutputFile.h"
#include "ResponsePlot.h"
#include "ToolError.h"
#include "WavOutput.h"

#include "plugin/ParameterIds.h"

namespace
{
// How long an impulse is followed to see the filters settle; far longer than any setting needs.
constexpr double impulseSeconds = 4.0;
// The filters count as settled once everything they could still add is 80 dB below the input.
constexpr double settledBelow = 1.0e-4;
// A shorter stretch than this cannot tell neighbouring harmonics apart reliably.
constexpr double shortestMeasurableSeconds = 0.5;

int impulseLength (double sampleRate)
{
    return static_cast<int> (std::ceil (impulseSeconds * sampleRate));
}

/** The fundamental and the number of harmonics the plug-in is cutting, read from its texts. */
std::vector<double> harmonicsOf (juce::AudioPluginInstance& plugin, double sampleRate, double& fundamental)
{
    auto* freq = HostedParameters::find (plugin, Params::ids::freq);
    auto* harmonics = HostedParameters::find (plugin, Params::ids::harmonics);

    // An empty list tells the callers that there is nothing to measure or mark; fundamental then
    // keeps the value it came with.
    if (freq == nullptr || harmonics == nullptr)
        return {};

    const auto f0 = HostedParameters::plainValueOf (*freq);
    const auto count = HostedParameters::plainValueOf (*harmonics);

    if (! f0 || ! count || *f0 <= 0.0)
        return {};

    fundamental = *f0;
    std::vector<double> frequencies;

    // Harmonics at or above half the sample rate are left out: 60 Hz with a count of 100 at 8000
    // Hz stops at 66 (3960 Hz), as 67 would be 4020 Hz. The kept ones run from 1 without gaps, so
    // index k holds harmonic k + 1, which render relies on to number its rows.
    for (int k = 1; k <= juce::roundToInt (*count); ++k)
        if (k * *f0 < 0.5 * sampleRate)
            frequencies.push_back (k * *f0);

    return frequencies;
}

juce::String decibels (double db)
{
    // The floor also catches minus infinity, the level of pure silence.
    return (db < -150.0 ? juce::String ("< -150") : juce::String (db, 1)) + " dB";
}

// The caller owns the returned reader, which in turn owns the file stream.
juce::AudioFormatReader* openReader (const juce::File& file)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        throw ToolError (ExitCode::badInputFile, quoted (file) + " cannot be read: " + stream->getStatus().getErrorMessage());

    auto* reader = juce::WavAudioFormat().createReaderFor (stream.get(), true);

    if (reader == nullptr)
        throw ToolError (ExitCode::badInputFile, quoted (file) + " is not a WAV file that can be decoded");

    // The reader deletes the stream from here on, so the unique_ptr must give it up or it would be
    // deleted twice.
    stream.release();
    return reader;
}
} // namespace

juce::StringArray HumReport::format() const
{
    if (rows.empty())
        return { "no hum table: " + unavailableBecause };

    juce::StringArray lines;
    lines.add ("hum at " + juce::String (fundamental, 1) + " Hz and its harmonics, measured from "
               + juce::String (fromSeconds, 2) + " s to " + juce::String (toSeconds, 2) + " s (after the filters settle):");
    lines.add ("  harmonic        Hz      before       after     removed");

    for (const auto& row : rows)
        lines.add ("  " + juce::String (row.harmonic).paddedLeft (' ', 8)
                   + juce::String (row.frequency, 1).paddedLeft (' ', 10)
                   + decibels (row.beforeDb).paddedLeft (' ', 12)
                   + decibels (row.afterDb).paddedLeft (' ', 12)
                   + decibels (row.beforeDb - row.afterDb).paddedLeft (' ', 12));

    return lines;
}

RenderResult render (const RenderJob& job)
{
    RenderResult result;
    result.input = checkWavFile (job.input);
    const auto& facts = result.input;

    // The session takes its sample rate and channel count from the file, so the audio goes through
    // without conversion.
    EffectSession session (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);
    session.apply (job.settings);
    result.settings = HostView::describeSettings (session.getPlugin());

    auto& hum = result.hum;
    const auto frequencies = harmonicsOf (session.getPlugin(), facts.sampleRate, hum.fundamental);

    // The filters start from silence, so the first moments of the output carry their
    // transient; the table measures only what follows it.
    EffectSession impulseSession (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);
    impulseSession.apply (job.settings);
    // The impulse goes through a second session so that its tail does not end up in the rendered
    // audio. The result is in frames, and is both the start of the measured stretch and the part
    // taken off its length.
    const auto settled = static_cast<juce::int64> (ImpulseResponse (impulseSession, impulseLength (facts.sampleRate))
                                                       .settlingLength (settledBelow));
    // This is negative when the file ends before the filters settle. At 48000 Hz with 24000 frames
    // of settling, a file of 36000 frames leaves 12000, less than the 24000 that half a second
    // needs, so there is no table.
    const auto span = facts.numFrames - settled;

    hum.fromSeconds = static_cast<double> (settled) / facts.sampleRate;
    hum.toSeconds = static_cast<double> (facts.numFrames) / facts.sampleRate;

    if (frequencies.empty())
        hum.unavailableBecause = "the plug-in shows no mains frequency and harmonics";
    else if (static_cast<double> (span) < shortestMeasurableSeconds * facts.sampleRate)
        hum.unavailableBecause = "the file is too short to measure after the filters settle (they take "
                                 + juce::String (hum.fromSeconds, 2) + " s)";

    const auto measuring = hum.unavailableBecause.isEmpty();
    // Both meters are built even when nothing will be measured, so the length is raised to at
    // least 1; they are then never fed.
    HarmonicLevels before (facts.sampleRate, frequencies, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));
    HarmonicLevels after (facts.sampleRate, frequencies, facts.numChannels, settled, juce::jmax<juce::int64> (span, 1));

    // Float input and 32-bit integer input both give 32, which is written as float; other depths
    // are kept, so 24 stays 24.
    result.outputBits = facts.isFloat || facts.bitsPerSample == 32 ? 32 : facts.bitsPerSample;
    std::unique_ptr<WavOutput> output;

    if (job.output != juce::File())
        output = std::make_unique<WavOutput> (job.output, facts.sampleRate, facts.numChannels, result.outputBits);

    std::unique_ptr<juce::AudioFormatReader> reader (openReader (job.input));
    // The chunk is a whole number of blocks, so only the last one can end in a partial block: 512
    // gives 32 blocks or 16384 frames, 6000 gives two or 12000, and 20000 gives one. The block
    // size is a divisor here and must be above zero.
    const auto chunk = job.blockSize * juce::jmax (1, 16384 / job.blockSize);
    juce::AudioBuffer<float> buffer (facts.numChannels, chunk);

    for (juce::int64 position = 0; position < facts.numFrames; position += chunk)
    {
        Interruption::throwIfRequested();
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunk, facts.numFrames - position));
        // Only the last chunk is shorter; the final argument keeps the memory already allocated
        // when the size shrinks.
        buffer.setSize (facts.numChannels, length, false, false, true);

        if (! reader->read (&buffer, 0, length, position, true, true))
            throw ToolError (ExitCode::badInputFile, quoted (job.input) + " could not be read to the end");

        // This has to come before process, which replaces the buffer's contents with the plug-in's
        // output. Both meters get the same position, so their levels cover the same frames.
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

std::vector<double> measureGains (const juce::PluginDescription& plugin, const PluginSettings& settings,
                                  double sampleRate, const std::vector<double>& frequencies)
{
    EffectSession session (plugin, sampleRate, 2, 4096);
    session.apply (settings);
    const ImpulseResponse response (session, impulseLength (sampleRate));

    std::vector<double> gains;

    // A frequency the sample rate cannot carry gets 0 dB instead of being skipped, so gains[i]
    // still belongs to frequencies[i].
    for (auto hz : frequencies)
        gains.push_back (hz < 0.5 * sampleRate ? response.gainInDecibels (hz) : 0.0);

    return gains;
}

PlotResult plot (const PlotJob& job)
{
    EffectSession session (job.plugin, job.sampleRate, 2, 4096);
    session.apply (job.settings);

    PlotResult result;
    result.settings = HostView::describeSettings (session.getPlugin());

    // Filled in only because harmonicsOf asks for it; the plot works from the markers.
    double fundamental = 0.0;
    ResponsePlot picture;
    picture.markers = harmonicsOf (session.getPlugin(), job.sampleRate, fundamental);

    const auto frequencies = ResponsePlot::frequenciesToMeasure (picture.markers);
    const ImpulseResponse response (session, impulseLength (job.sampleRate));

    for (auto hz : frequencies)
    {
        // Leaving the loop here drops all the frequencies that follow, so the list has to be in
        // ascending order.
        if (hz >= 0.5 * job.sampleRate)
            break;

        picture.frequencies.push_back (hz);
        picture.gainsInDecibels.push_back (response.gainInDecibels (hz));
    }

    // harmonicsOf has already dropped markers at or above half the sample rate, so they need no
    // check here.
    for (auto hz : picture.markers)
        result.cuts.emplace_back (hz, response.gainInDecibels (hz));

    juce::StringArray shown;
    auto& plugin = session.getPlugin();
    const auto* programChange = HostedParameters::findProgramChangeParameter (plugin);

    // Bypass and the program selector are not part of the filter's settings; the program goes into
    // the subtitle by name instead. If there is no program parameter the pointer is null and
    // excludes nothing.
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter() && parameter != programChange)
            shown.add (parameter->getName (32) + " " + parameter->getCurrentValueAsText());

    picture.title = plugin.getName() + " magnitude response, measured through the VST3 at "
                  + juce::String (job.sampleRate / 1000.0) + " kHz";
    picture.subtitle = (plugin.getNumPrograms() > 0 ? "program \"" + plugin.getProgramName (plugin.getCurrentProgram()) + "\": "
                                                    : juce::String())
                     + shown.joinIntoString (", ");

    // Opened only once the measuring is over, so a failure up to here does not touch the output
    // path.
    OutputFile file (job.output);

    if (! juce::PNGImageFormat().writeImageToStream (picture.draw(), file.getStream()))
        throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (job.output) + ": PNG encoding failed");

    file.commit();
    return result;
}
