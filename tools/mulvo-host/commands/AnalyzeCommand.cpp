/*
 * Runs the hum analysis over the files in order and prints either readable text as each one
 * finishes or a single JSON array after the last. The setting limits come from the plug-in bundle
 * and are read before the loop, so a failure there ends the whole command, while a ToolError from
 * one file costs only that file's result.
 */
#include "commands/AnalyzeCommand.h"

#include "base/ToolError.h"
#include "commands/OptionValues.h"
#include "hosting/PluginBundle.h"
#include "jobs/AnalyzeJob.h"
#include "output/AnalysisJson.h"
#include "output/AnalysisText.h"
#include "output/ProgressBar.h"

#include <iostream>

namespace zel::host
{
int runAnalyze (const Invocation& invocation, std::ostream& out)
{
    const auto bundle = CommandLine::bundleOf (invocation);
    const auto limits = readSettingLimits (PluginBundle::describe (bundle));
    const auto highestCut = static_cast<int> (limits.harmonics.maximum);

    juce::Array<juce::var> objects;
    int exitCode = ExitCode::ok;
    ProgressBar progress ("analysing");

    for (int i = 0; i < invocation.files.size(); ++i)
    {
        const auto& name = invocation.files[i];
        const auto file = OptionValues::file (name);

        try
        {
            // Files share the bar equally, whatever their length: halfway through the second of
            // four, (1 + 0.5) / 4 gives 0.375.
            const auto result = analyze (file, limits, false, [&] (double fraction) { progress.update ((i + fraction) / invocation.files.size()); });

            if (invocation.json)
                objects.add (analysisToJson (name, result.input, result.analysis, result.suggestion, highestCut));
            else
                out << (i > 0 ? "\n" : "")
                    << formatAnalysis (name, result.input, result.analysis, result.suggestion, highestCut).joinIntoString ("\n") << "\n";
        }
        catch (const ToolError& error)
        {
            // An interruption is meant for the whole run, so it leaves the loop, and with --json
            // no array is printed.
            if (error.getExitCode() == ExitCode::interrupted)
                throw;

            progress.clear();
            std::cerr << "mulvo-host: " << error.what() << std::endl;
            // Only the first failure sets the code: a 3 followed by a 1 returns 3.
            exitCode = exitCode == ExitCode::ok ? error.getExitCode() : exitCode;

            if (invocation.json)
                objects.add (analysisErrorToJson (name, error.what()));
        }
    }

    progress.update (1.0);
    progress.clear();

    if (invocation.json)
        out << juce::JSON::toString (juce::var (objects), juce::JSON::FormatOptions().withSpacing (juce::JSON::Spacing::multiLine).withMaxDecimalPlaces (3)) << "\n";

    return exitCode;
}
} // namespace zel::host
