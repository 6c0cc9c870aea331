#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Debian's Ardour 7, run headless from a test: its VST3 scanner and its Lua interpreter
    (ardour7-lua, with the "None (Dummy)" audio backend) driving tests/daw/ardour-session.lua.

    Everything Ardour reads and writes lives in one folder: a private home with its own
    configuration, plug-in cache and ~/.vst3, holding a copy of the bundle under test. The
    user's own Ardour setup and ~/.vst3 are never touched. */
class HeadlessArdour
{
public:
    /** True when the Ardour tools the tests drive are installed. */
    static bool isInstalled();

    /** Makes the private home in `folder` and installs a copy of `bundle` in its ~/.vst3. */
    HeadlessArdour (const juce::File& folder, const juce::File& bundle);

    /** The bundle copy, where a host finds it: ~/.vst3/ZEL MULVO.vst3 in the private home. */
    juce::File installedBundle() const { return bundle; }

    struct Run
    {
        int exitCode = -1;
        juce::String output;     // stdout and stderr, in order
        juce::StringArray lines; // the output, line by line
        double seconds = 0.0;

        /** True when the tool exited cleanly after the script's last line ("done"). */
        bool finished() const;
        /** The words after `tag` on each line that starts with it. */
        juce::StringArray valuesOf (const juce::String& tag) const;
    };

    /** Ardour's VST3 scanner on the installed bundle, which fills Ardour's plug-in cache. */
    Run scan() const;

    /** The cache file the scanner wrote for the bundle. */
    juce::File scanCacheFile() const;

    /** One command of ardour-session.lua, in a new ardour7-lua process. */
    Run session (const juce::StringArray& arguments) const;

private:
    Run run (const juce::StringArray& tool) const;

    juce::File home, bundle;
};

/** The parameters as Ardour lists them, from the "parameter INDEX VALUE LABEL" lines. */
struct ArdourParameter
{
    double normalised = 0.0;
    juce::String label;
};

std::map<int, ArdourParameter> parametersIn (const HeadlessArdour::Run&);
