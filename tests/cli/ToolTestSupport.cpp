/*
 * Gives the command-line tests a scratch folder, a test recording and a way to run the tool as a
 * real process. runTool forks, redirects both output streams to files, runs the executable inside
 * the given folder and reads the files back once the child has ended; listing and bytesOf then let
 * a test compare what the run left on disk.
 */
#include "ToolTestSupport.h"

#include "audio/TestSignal.h"
#include "hosting/PluginBundle.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::host
{
juce::PluginDescription builtPlugin()
{
    static const auto description = PluginBundle::describe (juce::File (ZEL_VST3_BUNDLE));
    return description;
}

juce::AudioBuffer<float> hummyRecording (double sampleRate, int numChannels, double seconds)
{
    HummyRecording recording;
    recording.sampleRate = sampleRate;
    recording.numChannels = numChannels;
    recording.seconds = seconds;
    return recording.make();
}

void ScratchFolder::SetUp()
{
    // CTest runs tests in parallel processes: each needs a name no other can pick.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("mulvo-host-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
}

void ScratchFolder::TearDown()
{
    folder.deleteRecursively();
}

ToolRun runTool (const juce::File& folder, const juce::StringArray& arguments, int interruptAfterMs)
{
    // The capture files sit beside the folder, not in it, so listing (folder) leaves them out: for
    // /tmp/x they are /tmp/x.out and /tmp/x.err. Two runs at once in one folder would overwrite
    // each other's output.
    const auto outFile = folder.getSiblingFile (folder.getFileName() + ".out");
    const auto errFile = folder.getSiblingFile (folder.getFileName() + ".err");

    std::vector<std::string> args { MULVO_HOST_EXECUTABLE };

    for (const auto& a : arguments)
        args.push_back (a.toStdString());

    std::vector<char*> argv;

    // These pointers borrow the strings in args, so args must not change from here until execv.
    for (auto& a : args)
        argv.push_back (a.data());

    argv.push_back (nullptr);

    const auto pid = fork();

    if (pid == 0)
    {
        // stderr goes to a file, not a terminal: the tool must print no progress bar there.
        const auto out = open (outFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto err = open (errFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (out < 0 || err < 0 || dup2 (out, STDOUT_FILENO) < 0 || dup2 (err, STDERR_FILENO) < 0
            || chdir (folder.getFullPathName().toRawUTF8()) != 0)
            _exit (127);

        // execv returns only when it fails; _exit then ends the child without running the exit
        // handlers it inherited from the test process.
        execv (argv[0], argv.data());
        _exit (127);
    }

    if (pid > 0 && interruptAfterMs >= 0)
    {
        juce::Thread::sleep (interruptAfterMs);
        kill (pid, SIGINT);
    }

    ToolRun run;
    int status = 0;

    // Without a normal exit, such as death by the SIGINT sent above, exitCode keeps its -1.
    if (pid > 0 && waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);

    run.out = outFile.loadFileAsString();
    run.err = errFile.loadFileAsString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}

juce::StringArray listing (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder) + ":" + juce::String (entry.getFileSize()));

    names.sort (false);
    return names;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace zel::host
