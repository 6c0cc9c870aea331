/*
 * Runs Ardour's scanner and Lua interpreter as child processes and turns their text output into
 * values. The constructor puts a backdated copy of the bundle into the private home; scan() and
 * session() each build a command line and hand it to run(), which adds a time limit and the
 * environment pointing at that home. The Run it returns is then read through finished(),
 * valuesOf() and parametersIn().
 */
#include "HeadlessArdour.h"

namespace
{
const juce::File ardourLua ("/usr/bin/ardour7-lua");
const juce::File ardourLibraries ("/usr/lib/ardour7");
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");

// A hung Ardour must not hang the test run.
constexpr int secondsAllowedPerRun = 120;

void backdate (const juce::File& root)
{
    // Ardour trusts its cache entry for a module only when the cache file is strictly newer, in
    // whole seconds; a copy scanned within the same second would read as stale.
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        entry.getFile().setLastModificationTime (anHourAgo);

    // The iterator yields only what is below root, so the bundle folder itself is dated here.
    root.setLastModificationTime (anHourAgo);
}
} // namespace

bool HeadlessArdour::isInstalled()
{
    return ardourLua.existsAsFile() && vst3Scanner.existsAsFile();
}

HeadlessArdour::HeadlessArdour (const juce::File& folder, const juce::File& builtBundle)
    : home (folder.getChildFile ("home")),
      bundle (home.getChildFile (".vst3").getChildFile (builtBundle.getFileName()))
{
    bundle.getParentDirectory().createDirectory();
    builtBundle.copyDirectoryTo (bundle);
    backdate (bundle);
}

HeadlessArdour::Run HeadlessArdour::scan() const
{
    // This inner env sets the library path for the scanner alone, not for the timeout and env that
    // run() puts in front.
    return run ({ "env", "LD_LIBRARY_PATH=" + ardourLibraries.getFullPathName(),
                  vst3Scanner.getFullPathName(), "--force", bundle.getFullPathName() });
}

juce::File HeadlessArdour::scanCacheFile() const
{
    const auto caches = home.getChildFile (".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i");
    return caches.size() == 1 ? caches.getFirst() : juce::File();
}

HeadlessArdour::Run HeadlessArdour::session (const juce::StringArray& arguments) const
{
    juce::StringArray command { ardourLua.getFullPathName(), ZEL_ARDOUR_SESSION_SCRIPT };
    command.addArray (arguments);
    return run (command);
}

HeadlessArdour::Run HeadlessArdour::run (const juce::StringArray& tool) const
{
    // timeout sends SIGTERM after 120 s and SIGKILL 5 s later if needed; its exit code is then not
    // 0, so finished() gives false.
    juce::StringArray command {
        "timeout", "--kill-after=5", juce::String (secondsAllowedPerRun),
        "env",
        "HOME=" + home.getFullPathName(),
        "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName(),
        "XDG_CACHE_HOME=" + home.getChildFile (".cache").getFullPathName(),
        "XDG_DATA_HOME=" + home.getChildFile (".local/share").getFullPathName()
    };
    command.addArray (tool);

    Run result;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        result.output = "cannot start " + command.joinIntoString (" ");
        return result;
    }

    // Reading to the end comes before waiting: a child facing a full pipe would block and not
    // exit. The wait itself has no limit, as timeout already sets one.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    result.exitCode = static_cast<int> (process.getExitCode());
    result.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    result.lines = juce::StringArray::fromLines (result.output);
    return result;
}

bool HeadlessArdour::Run::finished() const
{
    return exitCode == 0 && lines.contains ("done");
}

juce::StringArray HeadlessArdour::Run::valuesOf (const juce::String& tag) const
{
    juce::StringArray values;

    // The space keeps a longer word from matching: the tag "name" takes "name X" but not "names
    // X".
    for (const auto& line : lines)
        if (line.startsWith (tag + " "))
            values.add (line.fromFirstOccurrenceOf (tag + " ", false, false));

    return values;
}

std::map<int, ArdourParameter> parametersIn (const HeadlessArdour::Run& run)
{
    std::map<int, ArdourParameter> parameters;

    // Each run prints the list once or more; the last print is the latest state.
    for (const auto& entry : run.valuesOf ("parameter"))
    {
        // For "3 0.25 Width" the index is 3, the value 0.25 and the label "Width"; cutting only at
        // the first two spaces lets a label contain spaces.
        const auto index = entry.upToFirstOccurrenceOf (" ", false, false).getIntValue();
        const auto rest = entry.fromFirstOccurrenceOf (" ", false, false);
        parameters[index] = { rest.upToFirstOccurrenceOf (" ", false, false).getDoubleValue(),
                              rest.fromFirstOccurrenceOf (" ", false, false) };
    }

    return parameters;
}
