#include "hosting/DefaultBundle.h"

#include "base/ToolError.h"

namespace zel::host
{
namespace DefaultBundle
{
namespace
{
const juce::String bundleName { "ZEL MULVO.vst3" };

// VST3's system-wide locations on Linux, in the order hosts scan them.
const char* const systemFolders[] = { "/usr/lib/vst3", "/usr/local/lib/vst3" };
}

juce::Array<juce::File> places (const juce::File& executable, const juce::File& home)
{
    juce::Array<juce::File> result;

    if (executable.isAChildOf (juce::File (MULVO_HOST_BUILD_TREE)))
        result.add (juce::File (MULVO_HOST_BUILT_BUNDLE));

    result.add (home.getChildFile (".vst3").getChildFile (bundleName));

    for (const auto* folder : systemFolders)
        result.add (juce::File (folder).getChildFile (bundleName));

    return result;
}

juce::File find()
{
    // The running binary as the kernel knows it (/proc/self/exe): currentExecutableFile is built
    // from argv[0], which for a command found on the PATH is taken relative to the current folder.
    return firstExisting (places (juce::File::getSpecialLocation (juce::File::hostApplicationPath),
                                  juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

juce::File firstExisting (const juce::Array<juce::File>& candidates)
{
    for (const auto& bundle : candidates)
        if (bundle.isDirectory())
            return bundle;

    juce::StringArray folders;

    for (const auto& bundle : candidates)
        folders.addIfNotAlreadyThere (bundle.getParentDirectory().getFullPathName());

    throw ToolError (ExitCode::badPlugin, "no " + bundleName + " in " + folders.joinIntoString (", ")
                                              + "; install ZEL MULVO or give one with --bundle");
}
} // namespace DefaultBundle
} // namespace zel::host
