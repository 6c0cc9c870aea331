/*
 * Takes one audio file from input to result: an optional search for hum, the choice of a pass,
 * then a loop that reads, processes and writes block by block, with a hum meter on either side
 * where one applies. render drives the steps and hands one RenderResult from helper to helper, so
 * their order matters: analyse sets leftAsItIs, processing chooses by it, and describeMeasuring
 * settles whether the hum can be measured before stream asks. What the automation did is read
 * after stream, once the blocks have gone through. Failures leave as exceptions, ahead of the
 * commit that ends the writing.
 */
#include "jobs/RenderJob.h"

#include "audio/AudioFileWriter.h"
#include "audio/WavOutput.h"
#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/ToolError.h"
#include "hosting/HostView.h"
#include "jobs/AnalyzeJob.h"
#include "jobs/PluginPass.h"
#include "jobs/SubtractionPass.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
namespace
{
// The shares of the progress bar the passes before the render's own take.
constexpr double analysisShare = 0.3, subtractionMeasuringShare = 0.3;

using Progress = std::function<void (double)>;

/** The job's progress bar, from `from` to `to` as the part it is given goes from 0 to 1. */
Progress partOf (const RenderJob& job, double from, double to)
{
    // The job is held by reference, so the returned function must not outlive it. With from 0.3
    // and to 0.6, a fraction of 0.5 reports 0.45.
    return [&job, from, to] (double fraction) { if (job.progress) job.progress (from + (to - from) * fraction); };
}

void copyUnchanged (const juce::File& input, const juce::File& output)
{
    // Committed only after the length check below, so a copy that came out short throws with the
    // output uncommitted.
    OutputFile file (output);
    juce::FileInputStream in (input);

    // The -1 copies to the end of the input; the count of bytes written must then equal the file's
    // size.
    if (in.failedToOpen() || file.getStream().writeFromInputStream (in, -1) != input.getSize())
        throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (output) + ": the copy came out short");

    file.commit();
}

PluginSettings withSuggestion (const PluginSettings& asked, const SuggestedSettings& suggestion)
{
    // The user's own --set come after the suggestion, so they win.
    PluginSettings settings = asked;
    // Replaces the copied list with the four suggested values, then appends the user's from the
    // untouched `asked`. Two of the user's own make a list of six, and the order must stay so.
    settings.assignments = { { Params::ids::freq, suggestion.freq }, { Params::ids::harmonics, static_cast<double> (suggestion.harmonics) }, { Params::ids::depth, suggestion.depth }, { Params::ids::q, suggestion.q } };
    settings.assignments.insert (settings.assignments.end(), asked.assignments.begin(), asked.assignments.end());
    return settings;
}

// render asks this twice, to decide whether to analyse and where the render's share of the
// progress bar starts, so both answers have to come from the same test.
bool analysesFirst (const RenderJob& job)
{
    return job.automatic || job.following || job.subtracting;
}

/** Looks for hum before the render; a file without it is to be left as it is. */
void analyse (const RenderJob& job, RenderResult& result)
{
    // A reader of its own, so that the one render opened is still at the first frame when stream
    // starts on it.
    AudioFileReader analysisReader (job.input);
    result.analysed = true;
    result.analysis = analyseRecording (analysisReader, partOf (job, 0.0, analysisShare));

    if (result.analysis.hum)
        return;

    // These two win over following: a job that is both automatic and following leaves a file
    // without hum as it is, and only following alone ends in the error below.
    if (job.automatic || job.subtracting)
    {
        result.leftAsItIs = true;
        // Besides being shown, a reason here switches off the meters and the rows in stream.
        result.hum.unavailableBecause = job.subtracting ? "no hum found, so nothing was subtracted"
                                                        : "no hum found, so nothing was cut";
        return;
    }

    throw ToolError (ExitCode::processingFailed, quoted (job.input) + " has no hum to follow: " + result.analysis.reason);
}

/** The audio as it came, for a file left as it is but written in another format. */
class UnchangedPass final : public AudioPass
{
public:
    int chunkLength() const override { return 16384; }
    HumMeasuring measuring() const override { return {}; }
    juce::String cannotMeasureBecause() const override { return {}; }
    // The buffer is processed in place, so doing nothing passes the audio on as it was read.
    void process (juce::AudioBuffer<float>&, int, juce::int64) override {}
};

// Builds the pass before the settings are final, because the suggestion needs the limits of the
// live instance; start then applies the finished settings. `path` is handed on by address and has
// to outlive the pass.
std::unique_ptr<PluginPass> throughPlugin (const RenderJob& job, RenderResult& result, const FundamentalPath& path)
{
    auto settings = job.settings;

    // Reached when an automatic job found no hum but another format was asked for: the file still
    // goes through the pass to be rewritten, with the bypass set.
    if (result.leftAsItIs)
        settings.hostBypass = true;

    const auto& facts = result.input;
    auto pass = std::make_unique<PluginPass> (job.plugin, facts.sampleRate, facts.numChannels, job.blockSize);

    if (job.automatic && result.analysis.hum)
    {
        result.suggestion = SuggestedSettings::suggest (result.analysis, settingLimitsOf (pass->getPlugin()), job.following);
        settings = withSuggestion (settings, result.suggestion);
    }

    pass->start (settings, facts.numFrames, job.following ? &path : nullptr);
    // Read after start, so the description comes from the instance once the settings have been
    // applied.
    result.settings = HostView::describeSettings (pass->getPlugin());
    return pass;
}

// Returns the pass the job calls for. `plugin` points into that pass when it is the plug-in's and
// is null otherwise; it owns nothing and is valid only as long as the pass.
std::unique_ptr<AudioPass> processing (const RenderJob& job, RenderResult& result, const FundamentalPath& path,
                                       PluginPass*& plugin)
{
    plugin = nullptr;

    // Has to come before the subtraction below, which would otherwise measure and model a file in
    // which no hum was found.
    if (job.subtracting && result.leftAsItIs)
        return std::make_unique<UnchangedPass>();

    if (job.subtracting)
    {
        // The constructor reads the whole file through this reader and keeps no reference to it,
        // so it can end with this block while render's own reader stays at the start.
        AudioFileReader measuringReader (job.input);
        auto pass = std::make_unique<SubtractionPass> (measuringReader, result.analysis,
                                                       partOf (job, analysisShare, analysisShare + subtractionMeasuringShare));
        // By now the pass has narrowed its list to the harmonics its model takes, which can be
        // fewer than it looked at.
        result.subtracted = pass->getHarmonics();
        return pass;
    }

    auto pass = throughPlugin (job, result, path);
    plugin = pass.get();
    return pass;
}

/** Where the render writes: the cleaned audio, and what was removed when asked. */
struct Outputs
{
    Outputs (const RenderJob& job, const RenderResult& result)
    {
        const auto& facts = result.input;

        // Without an output both writers stay null, and write and commit then do nothing.
        if (job.output == juce::File())
            return;

        cleaned = std::make_unique<AudioFileWriter> (job.output, result.outputFormat, facts.sampleRate, facts.numChannels);

        if (job.residual != juce::File())
            removed = std::make_unique<AudioFileWriter> (job.residual, WavOutput::formatFor (32), facts.sampleRate, facts.numChannels);
    }

    /** Writes a block: the cleaned audio and, when asked, what was removed from `input`, the
        block as it was read (which becomes that difference). */
    void write (const juce::AudioBuffer<float>& output, juce::AudioBuffer<float>& input, int length)
    {
        if (removed != nullptr)
        {
            // Adds the output at a gain of -1, leaving input minus output: 0.5 read and 0.4
            // written give 0.1. This relies on stream having copied the block before processing.
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                input.addFrom (ch, 0, output, ch, 0, length, -1.0f);

            removed->write (input, length);
        }

        if (cleaned != nullptr)
            cleaned->write (output, length);
    }

    // Called once, after the last block. The cleaned file goes last, so if committing the residual
    // throws, the cleaned one is not committed either.
    void commit()
    {
        if (removed != nullptr)
            removed->commit();

        if (cleaned != nullptr)
            cleaned->commit();
    }

    std::unique_ptr<AudioFileWriter> cleaned, removed;
};

/** Every block of the file read, measured, through the pass, measured again and written. */
void stream (const RenderJob& job, AudioFileReader& reader, AudioPass& pass, RenderResult& result, double progressFrom)
{
    const auto& facts = result.input;
    const auto measuring = pass.measuring();
    // The meters run only when nothing has ruled measuring out and the pass doesn't measure for
    // itself. describeMeasuring must have filled in the reason by now.
    const auto measured = result.hum.unavailableBecause.isEmpty() && ! pass.measuresItself();
    HumMeter before (measuring, facts.sampleRate, facts.numChannels), after (measuring, facts.sampleRate, facts.numChannels);
    Outputs outputs (job, result);

    const auto chunk = pass.chunkLength();
    juce::AudioBuffer<float> buffer (facts.numChannels, chunk), input (facts.numChannels, chunk);
    const auto progress = partOf (job, progressFrom, 1.0);

    for (juce::int64 position = 0; position < facts.numFrames; position += chunk)
    {
        Interruption::throwIfRequested();
        // The last block may be shorter: 40000 frames in chunks of 16384 give 16384, 16384 and
        // 7232. With no frames the loop never runs, so the division for the progress never meets a
        // zero.
        const auto length = static_cast<int> (juce::jmin<juce::int64> (chunk, facts.numFrames - position));
        // Sets the buffer to this block's length, reusing its memory, so that the pass never sees
        // stale samples beyond the end.
        buffer.setSize (facts.numChannels, length, false, false, true);
        reader.readNext (buffer, length);

        if (measured)
            before.add (buffer, length, position);

        // process overwrites the buffer, so the block as read is kept first, and only when a
        // residual is wanted.
        if (outputs.removed != nullptr)
            for (int ch = 0; ch < facts.numChannels; ++ch)
                input.copyFrom (ch, 0, buffer, ch, 0, length);

        pass.process (buffer, length, position);

        if (measured)
            after.add (buffer, length, position);

        outputs.write (buffer, input, length);
        progress (static_cast<double> (position + length) / static_cast<double> (facts.numFrames));
    }

    // An interruption or error in the loop throws past this line, so only a fully processed file
    // is committed.
    outputs.commit();

    // Both kinds of rows need the whole file to have passed. With a reason set there are none.
    if (measured)
        result.hum.rows = humRowsOf (measuring, before, after);
    else if (result.hum.unavailableBecause.isEmpty())
        result.hum.rows = pass.ownRows();
}

/** What the table says the hum was and where it was measured. */
void describeMeasuring (const AudioPass& pass, RenderResult& result)
{
    auto& hum = result.hum;
    const auto measuring = pass.measuring();
    const auto sampleRate = result.input.sampleRate;
    // Frames become seconds: measuring from frame 96000 at 48000 Hz starts at 2 s.
    hum.fromSeconds = static_cast<double> (measuring.from) / sampleRate;
    hum.toSeconds = static_cast<double> (result.input.numFrames) / sampleRate;

    // A reason already given by analyse is kept; the pass's own fills in only when there is none.
    if (hum.unavailableBecause.isEmpty())
        hum.unavailableBecause = pass.cannotMeasureBecause();
}

/** What the plug-in's automation did, and which fundamental the table names. */
void describeFollowing (const RenderJob& job, const PluginPass* plugin, RenderResult& result)
{
    // With the plug-in this is the fundamental its pass reports as cut; without it, the one
    // analysis found. Automation replaces it below with the analysed value.
    result.hum.fundamental = plugin != nullptr ? plugin->getCutFundamental() : result.analysis.fundamental;
    const auto* automation = plugin != nullptr ? plugin->getAutomation() : nullptr;

    if (automation != nullptr)
    {
        result.automationMoves = automation->getNumMoves();
        result.followedLowest = automation->getLowest();
        result.followedHighest = automation->getHighest();
        result.hum.fundamental = result.analysis.fundamental;
    }

    // A followed hum is named by the fundamental's median, not the grid point freq starts on.
    if (job.following)
        for (auto& row : result.hum.rows)
            row.frequency = row.harmonic * result.analysis.fundamental;
}
} // namespace

RenderResult render (const RenderJob& job)
{
    RenderResult result;
    AudioFileReader reader (job.input);
    result.input = reader.getFacts();

    if (job.output != juce::File())
        result.outputFormat = AudioFileFormats::outputFor (job.input, result.input.format, job.format ? &*job.format : nullptr);

    if (analysesFirst (job))
        analyse (job, result);

    // With no format asked for, a file without hum is copied or, with no output, just reported.
    // Asking for a format, even the input's own, sends it on through a pass to be written anew.
    if (result.leftAsItIs && (job.output == juce::File() || ! job.format))
    {
        if (job.output != juce::File())
            copyUnchanged (job.input, job.output);

        return result;
    }

    // Declared before the pass, and so destroyed after it, because a following plug-in pass is
    // given its address.
    const FundamentalPath path (result.analysis);
    PluginPass* plugin = nullptr;
    const auto pass = processing (job, result, path, plugin);
    describeMeasuring (*pass, result);

    // Where the render's part of the bar begins: 0 for a plain job, 0.3 after analysis, 0.6 when
    // subtraction has also measured the file.
    const auto passesBefore = (analysesFirst (job) ? analysisShare : 0.0)
                            + (job.subtracting && ! result.leftAsItIs ? subtractionMeasuringShare : 0.0);
    stream (job, reader, *pass, result, passesBefore);
    describeFollowing (job, plugin, result);
    return result;
}
} // namespace zel::host
