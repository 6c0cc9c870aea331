#pragma once

#include <juce_core/juce_core.h>

namespace zel::host
{
/** Which ZEL MULVO bundle the tool loads when the command line names none. */
namespace DefaultBundle
{
/** The places looked at, in order. A tool running from inside the build tree that made it
        (a development build, or the tests) tries that tree's own bundle first, so it always
        exercises what was just built. An installed tool looks where VST3 hosts on Linux look:
        the user's own ~/.vst3 before the system's folders, so a user's copy overrides the
        package's as it does in a host. */
juce::Array<juce::File> places (const juce::File& executable, const juce::File& home);

/** The first of the places that holds a bundle, for this process and user.
        Throws ToolError (ExitCode::badPlugin) naming every place when none does. */
juce::File find();

/** The first of the given places that exists; throws as find() does when none does. */
juce::File firstExisting (const juce::Array<juce::File>& places);
}
} // namespace zel::host
