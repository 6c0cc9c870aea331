/*
 * Renders many files by running this same executable once per file and watching the child
 * processes from a single thread. The jobs are planned first, which catches clashing outputs
 * before any child starts, then run with a limited number at a time, then summarised in input
 * order. The FileJob list carries the state between these steps: planning fills in the paths,
 * running adds the exit code and error text, and the summary reads both. Each child leaves its
 * table in a JSON file inside a temporary folder, which has to exist until the summary has read
 * it.
 */
#include "commands/BatchCommand.h"

#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/ToolError.h"
#include "commands/OptionValues.h"
#include "output/BatchReport.h"
#include "output/ProgressBar.h"

#include <iostream>
#include <list>

namespace zel::host
{
namespace
{
// One input and what became of it. The exit code stays -1, which is no ExitCode value, until
// finish() replaces it, and error is filled only for a render that failed.
struct FileJob
{
    juce::String name;
    juce::File input, output, rows;
    std::unique_ptr<juce::ChildProcess> process;
    int exitCode = -1;
    juce::String error;
    double weight = 1.0;
};

// Names the output after the input, inside the batch's folder. Without --format the name is kept
// whole; with it only the last extension is replaced, so take.one.wav asked for as FLAC becomes
// take.one.flac.
juce::File outputFor (const Invocation& invocation, const juce::File& input)
{
    auto name = input.getFileName();

    if (invocation.format)
    {
        const auto extension = AudioFileFormats::resolve (*invocation.format, AudioFileFormat()).getFileExtension();
        name = input.getFileNameWithoutExtension() + extension;
    }

    return invocation.outDir.getChildFile (name);
}

juce::String lastErrorLine (const juce::String& output)
{
    auto lines = juce::StringArray::fromLines (output.trim());

    // Searches from the end, because the child's stdout and stderr arrive as one text and its
    // error may follow other lines. The prefix is cut off since summarise() adds its own; a child
    // that died without printing such a line gets the fixed text below.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith ("mulvo-host: "))
            return lines[i].fromFirstOccurrenceOf ("mulvo-host: ", false, false);

    return "failed without a message";
}

/** One job per input, each with its output and the file its table comes back in. Two inputs
    that would be written to the same output are refused before anything runs. */
std::vector<FileJob> plan (const Invocation& invocation, const juce::File& rowsFolder)
{
    std::vector<FileJob> jobs;
    juce::StringArray outputs;

    for (const auto& name : invocation.files)
    {
        FileJob job;
        job.name = name;
        job.input = OptionValues::file (name);
        job.output = outputFor (invocation, job.input);
        // The job's index names the table file, so inputs with equal names from different folders
        // cannot share one.
        job.rows = rowsFolder.getChildFile (juce::String (jobs.size()) + ".json");
        // Size in bytes stands in for render time on the progress bar. The minimum of 1 keeps the
        // total above zero even if the inputs are empty or missing.
        job.weight = juce::jmax<double> (1.0, static_cast<double> (job.input.getSize()));

        // Folders are dropped from the output name, so a/x.wav and b/x.wav collide here, and with
        // --format so do x.wav and x.aiff.
        if (outputs.contains (job.output.getFullPathName()))
            throw ToolError (ExitCode::badCommandLine, "two inputs would both be written to " + quoted (job.output));

        outputs.add (job.output.getFullPathName());
        jobs.push_back (std::move (job));
    }

    return jobs;
}

/** Starts the file's render: this same tool, as a single-file render with the batch's options. */
void start (FileJob& job, const Invocation& invocation)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::StringArray command { self, "render", job.input.getFullPathName(), job.output.getFullPathName() };
    // These leave out the batch's own options, above all --out-dir, without which the child does a
    // plain single-file render instead of starting a batch again. --rows-to is added last, so it
    // overrides one that was typed.
    command.addArray (invocation.fileOptions);
    command.addArray ({ "--rows-to", job.rows.getFullPathName() });
    job.process = std::make_unique<juce::ChildProcess>();

    if (! job.process->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        throw ToolError (ExitCode::processingFailed, "cannot start " + quoted (self));
}

/** Takes what a render that has ended left: its exit code and, if it failed, why. */
void finish (FileJob& job)
{
    // Called once isRunning() has turned false, so the exit code is the final one.
    const auto text = job.process->readAllProcessOutput();
    job.exitCode = static_cast<int> (job.process->getExitCode());

    if (job.exitCode != ExitCode::ok)
        job.error = lastErrorLine (text);
}

/** Runs every job, `parallel` at a time, until all have ended. When the user stops the batch,
    the renders still running are ended too. */
void runAll (std::vector<FileJob>& jobs, const Invocation& invocation)
{
    const auto parallel = invocation.jobs > 0 ? invocation.jobs : juce::SystemStats::getNumCpus();
    double totalWeight = 0.0, doneWeight = 0.0;

    for (const auto& job : jobs)
        totalWeight += job.weight;

    ProgressBar progress ("cleaning " + juce::String (jobs.size()) + " files");
    std::list<FileJob*> running;
    size_t next = 0;

    try
    {
        while (next < jobs.size() || ! running.empty())
        {
            Interruption::throwIfRequested();

            // Fills the free places: with 5 jobs and 2 at a time, the first pass starts jobs 0 and
            // 1, and job 2 waits until one of them has been erased from the list.
            for (; next < jobs.size() && static_cast<int> (running.size()) < parallel; ++next)
            {
                // Starting comes before listing, so if it throws, the list holds only processes
                // that did start and can be killed below. The list points into the jobs vector,
                // which must not grow or be reordered while this runs.
                start (jobs[next], invocation);
                running.push_back (&jobs[next]);
            }

            for (auto it = running.begin(); it != running.end();)
            {
                if ((*it)->process->isRunning())
                {
                    ++it;
                    continue;
                }

                finish (**it);
                doneWeight += (*it)->weight;
                progress.update (doneWeight / totalWeight);
                it = running.erase (it);
            }

            // The children are polled; this short pause keeps the loop from occupying a core while
            // they work.
            juce::Thread::sleep (5);
        }
    }
    catch (const ToolError&)
    {
        // A child that could not be started also ends up here, so that too stops the whole batch,
        // unlike a render that starts and then fails.
        for (auto* job : running)
            job->process->kill();

        throw;
    }

    progress.clear();
}

/** Prints how each file went and the tally, and writes the report when one was asked for.
    Returns the exit code of the first file that failed. */
int summarise (const std::vector<FileJob>& jobs, const Invocation& invocation, std::ostream& out)
{
    std::vector<BatchReportRow> report;
    juce::StringArray failed;
    int exitCode = ExitCode::ok;

    for (const auto& job : jobs)
    {
        if (job.exitCode == ExitCode::ok)
        {
            out << "cleaned   " << job.name << " -> " << job.output.getFullPathName() << "\n";
            report.push_back ({ job.name, job.output.getFullPathName(), juce::JSON::parse (job.rows), {} });
        }
        else
        {
            out << "failed    " << job.name << ": " << job.error << "\n";
            std::cerr << "mulvo-host: " << job.error << std::endl;
            failed.add (job.name);
            report.push_back ({ job.name, {}, {}, job.error });
            // First means first in the order of the inputs, not the first to end while running.
            exitCode = exitCode == ExitCode::ok ? job.exitCode : exitCode;
        }
    }

    // With three files and b.wav failing, this prints "2 of 3 files cleaned; failed: b.wav".
    out << "\n"
        << (jobs.size() - static_cast<size_t> (failed.size())) << " of " << jobs.size() << " files cleaned"
        << (failed.isEmpty() ? juce::String() : "; failed: " + failed.joinIntoString (", ")) << "\n";

    if (invocation.report != juce::File())
    {
        // The report is written even when files failed; their rows carry the error in place of an
        // output and a table.
        OutputFile file (invocation.report);
        file.getStream() << formatBatchReport (report, invocation.report.hasFileExtension (".json"));
        file.commit();
        out << "report    " << invocation.report.getFullPathName() << "\n";
    }

    return exitCode;
}
} // namespace

int runBatch (const Invocation& invocation, std::ostream& out)
{
    if (! invocation.outDir.isDirectory())
        throw ToolError (ExitCode::cannotWriteOutput, "the folder " + quoted (invocation.outDir) + " does not exist");

    const juce::TemporaryFile rowsFolder;
    rowsFolder.getFile().createDirectory();

    // The order matters: the jobs hold paths inside the temporary folder, and summarise() parses
    // the tables that the children have written there.
    auto jobs = plan (invocation, rowsFolder.getFile());
    runAll (jobs, invocation);
    return summarise (jobs, invocation, out);
}
} // namespace zel::host
