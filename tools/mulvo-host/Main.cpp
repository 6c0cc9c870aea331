/*
 * Turns the command line into a command, runs it on the message thread and maps the outcome to an
 * exit code: the command's own, the one a ToolError carries, or processingFailed for other
 * standard exceptions.
 */
#include "base/Interruption.h"
#include "base/ToolError.h"
#include "commands/Commands.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    // Hosting needs a message thread; this one is it, and the jobs run on it.
    juce::ScopedJuceInitialiser_GUI juce;
    zel::host::Interruption::install();

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        return zel::host::runCommand (zel::host::CommandLine::parse (arguments), std::cout);
    }
    catch (const zel::host::ToolError& error)
    {
        // Output already printed should appear ahead of the error when both streams share a
        // terminal.
        std::cout.flush();
        std::cerr << "mulvo-host: " << error.what() << std::endl;
        return error.getExitCode();
    }
    catch (const std::exception& error)
    {
        std::cerr << "mulvo-host: failed: " << error.what() << std::endl;
        return zel::host::ExitCode::processingFailed;
    }
}
