/*
 * Turns a parsed invocation into work and a printed summary. `runCommand` picks a runner by the
 * command's name. The render path, which also serves the report command, locates the plug-in,
 * fills a job from the invocation, runs it and then prints everything from that one result: what
 * was read, how it was cleaned and the hum that was measured. The other runners defined here plot,
 * describe a plug-in instance or write a test recording. They return `ExitCode::ok` on every path
 * that does not throw.
 */
#include "commands/Commands.h"

#include "audio/AudioFileWriter.h"
#include "audio/TestSignal.h"
#include "commands/AnalyzeCommand.h"
#include "commands/BatchCommand.h"
#include "commands/OptionValues.h"
#include "base/Interruption.h"
#include "base/ToolError.h"
#include "hosting/HostView.h"
#include "hosting/PluginBundle.h"
#include "jobs/PlotJob.h"
#include "jobs/RenderJob.h"
#include "output/BatchReport.h"
#include "output/HumReportText.h"
#include "output/ProgressBar.h"

namespace zel::host
{
namespace
{
// The label stands only before the first line. Later lines get ten spaces instead, so a list stays
// aligned under the ten-character label column that the summary's other rows also use. An empty
// list prints nothing, not even the label.
void print (std::ostream& out, const juce::String& label, const juce::StringArray& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        out << (i == 0 ? label.paddedRight (' ', 10) : juce::String::repeatedString (" ", 10)) << lines[i] << "\n";
}

juce::String describeAudio (int numChannels, double sampleRate, const juce::String& encoding)
{
    return juce::String (numChannels == 1 ? "mono" : "stereo") + ", " + juce::String (juce::roundToInt (sampleRate))
         + " Hz, " + encoding;
}

// The harmonic numbers are joined into one phrase, as in "harmonics 1, 2, 3", and the range in
// brackets comes from the analysis, so this text needs a result whose analysis was filled in.
juce::String describeSubtraction (const RenderResult& result)
{
    juce::StringArray numbers;

    for (auto k : result.subtracted)
        numbers.add (juce::String (k));

    return "subtraction of harmonics " + numbers.joinIntoString (", ") + " of the fundamental as it moves ("
         + juce::String (result.analysis.lowest, 2) + " to " + juce::String (result.analysis.highest, 2) + " Hz)";
}

// `files[1]` is read only when an output is written, so a measuring run may be given the input
// file alone. The plug-in and the progress callback are not set here; `runRender` adds them before
// the job runs.
RenderJob renderJobFor (const Invocation& invocation, bool writeOutput)
{
    RenderJob job;
    job.input = OptionValues::file (invocation.files[0]);
    job.output = writeOutput ? OptionValues::file (invocation.files[1]) : juce::File();
    job.settings = invocation.settings;
    job.blockSize = invocation.blockSize;
    job.format = invocation.format;
    job.automatic = invocation.automatic;
    job.following = invocation.following;
    job.subtracting = invocation.subtracting;

    // The residual sits beside the output under a derived name: an output of `talk.wav` gives
    // `talk.residual.wav`. Without an output there is no name to derive it from, hence the second
    // condition.
    if (invocation.residual && writeOutput)
        job.residual = job.output.getSiblingFile (job.output.getFileNameWithoutExtension() + ".residual.wav");

    return job;
}

/** The summary's first lines: what was read, through what, and what analysis found. */
void printWhatWasRead (std::ostream& out, const Invocation& invocation, const RenderJob& job, const juce::File& bundle,
                       const RenderResult& result)
{
    const auto& input = result.input;

    // The length is frames divided by rate: 441000 frames at 44100 Hz print as 10.00 s.
    out << "input     " << invocation.files[0] << ": "
        << describeAudio (input.numChannels, input.sampleRate, input.format.describe())
        << ", " << juce::String (static_cast<double> (input.numFrames) / input.sampleRate, 2) << " s\n";

    // `job.plugin` is filled in only when the job does not subtract, so the line is left out
    // otherwise.
    if (! invocation.subtracting)
        out << "plug-in   " << job.plugin.name << " " << job.plugin.version << " from " << bundle.getFullPathName() << "\n";

    if (result.analysed)
        out << "analysis  " << (result.analysis.hum ? "hum: " : "no hum: ") << result.analysis.reason << "\n";
}

/** How the file was cleaned: the settings chosen or the subtraction, and where it went. */
void printHowItWasCleaned (std::ostream& out, const Invocation& invocation, const RenderJob& job, const RenderResult& result,
                           bool writeOutput)
{
    if (job.automatic)
        out << "chose     " << result.suggestion.describe() << "\n"
            << "costs     " << result.suggestion.describeCost() << "\n";

    if (job.subtracting)
        out << "method    " << describeSubtraction (result) << "\n";
    else
        print (out, "settings", result.settings);

    if (job.following)
        out << "followed  freq moved " << result.automationMoves << " times, between "
            << juce::String (result.followedLowest, 1) << " and " << juce::String (result.followedHighest, 1) << " Hz\n";

    // The block size, like the settings, describes how the plug-in was run, so it is not shown for
    // subtraction.
    if (! job.subtracting)
        out << "blocks    " << invocation.blockSize << " samples\n";

    if (writeOutput)
        out << "output    " << invocation.files[1] << ": "
            << result.outputFormat.describe() << "\n";
}

// Serves two commands: with `writeOutput` it cleans to a file, without it the same job only
// measures and no output name is touched.
int runRender (const Invocation& invocation, std::ostream& out, bool writeOutput)
{
    // Subtraction involves no plug-in: none is looked for.
    const auto bundle = invocation.subtracting ? juce::File() : CommandLine::bundleOf (invocation);
    auto job = renderJobFor (invocation, writeOutput);

    if (! invocation.subtracting)
        job.plugin = PluginBundle::describe (bundle);

    ProgressBar progress (writeOutput ? "cleaning" : "measuring");
    // The callback holds a reference to the local bar, so the job must not be run after this
    // function has returned.
    job.progress = [&progress] (double fraction) { progress.update (fraction); };

    const auto result = render (job);
    // The bar is brought to its end before the summary starts, whatever fraction the job reported
    // last.
    progress.update (1.0);
    printWhatWasRead (out, invocation, job, bundle, result);

    // When nothing was changed there are no settings or cuts to report, so this branch ends the
    // summary early and the hum report and the rows are skipped. A requested format still matters
    // here, since it decides between "converted to" and "a copy of the input".
    if (result.leftAsItIs)
    {
        if (writeOutput)
            out << "output    " << invocation.files[1] << ": left as it is, "
                << (invocation.format ? "converted to " + result.outputFormat.describe() : juce::String ("a copy of the input")) << "\n";

        return ExitCode::ok;
    }

    printHowItWasCleaned (out, invocation, job, result, writeOutput);
    out << "\n"
        << formatHumReport (result.hum).joinIntoString ("\n") << "\n";

    // A default-constructed `File` stands for an option that was not given.
    if (invocation.rowsTo != juce::File())
        invocation.rowsTo.replaceWithText (juce::JSON::toString (humRowsToJson (result.hum), true));

    return ExitCode::ok;
}

int runPlot (const Invocation& invocation, std::ostream& out)
{
    const auto bundle = CommandLine::bundleOf (invocation);

    PlotJob job;
    job.output = OptionValues::file (invocation.files[0]);

    if (! invocation.subtracting)
        job.plugin = PluginBundle::describe (bundle);
    job.settings = invocation.settings;
    job.sampleRate = invocation.sampleRate;

    const auto result = plot (job);

    out << "plug-in   " << job.plugin.name << " " << job.plugin.version << " from " << bundle.getFullPathName() << "\n";
    print (out, "settings", result.settings);

    // Each measured cut becomes one line, such as "50.0 Hz: -38.2 dB", and `print` aligns them
    // under a single label.
    juce::StringArray cuts;

    for (const auto& [hz, db] : result.cuts)
        cuts.add (juce::String (hz, 1) + " Hz: " + juce::String (db, 1) + " dB");

    if (! cuts.isEmpty())
        print (out, "measured", cuts);

    out << "plot      " << invocation.files[0] << " (" << juce::roundToInt (invocation.sampleRate) << " Hz)\n";
    return ExitCode::ok;
}

int runInfo (const Invocation& invocation, std::ostream& out)
{
    const auto bundle = CommandLine::bundleOf (invocation);
    const auto description = PluginBundle::describe (bundle);
    // The rate and block size are fixed because no audio is run. The instance is not prepared
    // here, which `HostView::describeInstance` requires for its layout checks.
    auto plugin = PluginBundle::instantiate (description, 48000.0, 512);

    out << HostView::describeInstance (*plugin, bundle).joinIntoString ("\n") << "\n";
    return ExitCode::ok;
}

int runGenerate (const Invocation& invocation, std::ostream& out)
{
    HummyRecording recording;
    recording.sampleRate = invocation.sampleRate;
    recording.numChannels = invocation.channels;
    recording.seconds = invocation.seconds;
    recording.mainsFrequency = invocation.mainsFrequency;

    const auto target = OptionValues::file (invocation.files[0]);
    const auto format = AudioFileFormats::forExtension (target, invocation.bits);
    const auto audio = recording.make();
    // An interruption during synthesis is noticed here, before a writer for the target is
    // constructed. After that the order is fixed: all the audio is written, then committed.
    Interruption::throwIfRequested();
    AudioFileWriter output (target, format, recording.sampleRate, recording.numChannels);
    output.write (audio, audio.getNumSamples());
    output.commit();

    out << "wrote     " << invocation.files[0] << ": "
        << describeAudio (recording.numChannels, recording.sampleRate, format.describe())
        << ", " << juce::String (recording.seconds, 2) << " s\n"
        << "          noise at " << HummyRecording::noiseLevel << " dB RMS, hum at " << recording.mainsFrequency
        << " Hz (" << HummyRecording::humLevels[0] << " dB) and 7 harmonics, a 1 kHz tone at "
        << HummyRecording::toneLevel << " dB\n";
    return ExitCode::ok;
}
} // namespace

// Names are compared exactly, and any name not matched below prints the help text and counts as
// success. For "render", an output folder selects the batch runner over the single-file one.
int runCommand (const Invocation& invocation, std::ostream& out)
{
    const auto& command = invocation.command;

    if (command == "render") return invocation.outDir != juce::File() ? runBatch (invocation, out)
                                                                      : runRender (invocation, out, true);
    if (command == "analyze") return runAnalyze (invocation, out);
    if (command == "report") return runRender (invocation, out, false);
    if (command == "plot") return runPlot (invocation, out);
    if (command == "info") return runInfo (invocation, out);
    if (command == "generate") return runGenerate (invocation, out);

    out << CommandLine::helpText();
    return ExitCode::ok;
}
} // namespace zel::host
