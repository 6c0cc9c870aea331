#include "commands/BatchCommand.h"

#include "base/Interruption.h"
#include "base/OutputFile.h"
#include "base/ToolError.h"
#include "output/BatchReport.h"
#include "output/ProgressBar.h"

#include <iostream>
#include <list>

namespace zel::host
{
namespace
{
struct FileJob
{
    juce::String name;
    juce::File input, output, rows;
    std::unique_ptr<juce::ChildProcess> process;
    int exitCode = -1;
    juce::String error;
    double weight = 1.0;
};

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

    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith ("mulvo-host: "))
            return lines[i].fromFirstOccurrenceOf ("mulvo-host: ", false, false);

    return "failed without a message";
}
} // namespace

int runBatch (const Invocation& invocation, std::ostream& out)
{
    if (! invocation.outDir.isDirectory())
        throw ToolError (ExitCode::cannotWriteOutput, "the folder " + quoted (invocation.outDir) + " does not exist");

    std::vector<FileJob> jobs;
    juce::StringArray outputs;
    const juce::TemporaryFile rowsFolder;
    rowsFolder.getFile().createDirectory();

    for (const auto& name : invocation.files)
    {
        FileJob job;
        job.name = name;
        job.input = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        job.output = outputFor (invocation, job.input);
        job.rows = rowsFolder.getFile().getChildFile (juce::String (jobs.size()) + ".json");
        job.weight = juce::jmax<double> (1.0, static_cast<double> (job.input.getSize()));

        if (outputs.contains (job.output.getFullPathName()))
            throw ToolError (ExitCode::badCommandLine, "two inputs would both be written to " + quoted (job.output));

        outputs.add (job.output.getFullPathName());
        jobs.push_back (std::move (job));
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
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

            while (next < jobs.size() && static_cast<int> (running.size()) < parallel)
            {
                auto& job = jobs[next++];
                juce::StringArray command { self, "render", job.input.getFullPathName(), job.output.getFullPathName() };
                command.addArray (invocation.fileOptions);
                command.addArray ({ "--rows-to", job.rows.getFullPathName() });
                job.process = std::make_unique<juce::ChildProcess>();

                if (! job.process->start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
                    throw ToolError (ExitCode::processingFailed, "cannot start " + quoted (self));

                running.push_back (&job);
            }

            for (auto it = running.begin(); it != running.end();)
            {
                auto& job = **it;

                if (job.process->isRunning())
                {
                    ++it;
                    continue;
                }

                const auto text = job.process->readAllProcessOutput();
                job.exitCode = static_cast<int> (job.process->getExitCode());

                if (job.exitCode != ExitCode::ok)
                    job.error = lastErrorLine (text);

                doneWeight += job.weight;
                progress.update (doneWeight / totalWeight);
                it = running.erase (it);
            }

            juce::Thread::sleep (5);
        }
    }
    catch (const ToolError&)
    {
        for (auto* job : running)
            job->process->kill();

        throw;
    }

    progress.clear();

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
            exitCode = exitCode == ExitCode::ok ? job.exitCode : exitCode;
        }
    }

    out << "\n" << (jobs.size() - static_cast<size_t> (failed.size())) << " of " << jobs.size() << " files cleaned"
        << (failed.isEmpty() ? juce::String() : "; failed: " + failed.joinIntoString (", ")) << "\n";

    if (invocation.report != juce::File())
    {
        OutputFile file (invocation.report);
        file.getStream() << formatBatchReport (report, invocation.report.hasFileExtension (".json"));
        file.commit();
        out << "report    " << invocation.report.getFullPathName() << "\n";
    }

    return exitCode;
}
} // namespace zel::host
