// Which bundle the tool loads when the command line names none: the build tree's own while it
// runs from there, otherwise the user's copy before the system's.
#include "hosting/DefaultBundle.h"
#include "base/ToolError.h"
#include "ToolTestSupport.h"

namespace zel::host
{
using DefaultBundleSearch = ScratchFolder;

TEST_F (DefaultBundleSearch, RunFromTheBuildTreeItLoadsWhatThatTreeMade)
{
    // The path given is that of the running test program, so this holds only while the test itself
    // runs from inside the build tree.
    const auto places = DefaultBundle::places (juce::File::getSpecialLocation (juce::File::hostApplicationPath),
                                               folder);

    ASSERT_FALSE (places.isEmpty());
    // Only the first place is fixed here; others may follow it.
    EXPECT_EQ (places.getFirst(), juce::File (ZEL_VST3_BUNDLE));
}

TEST_F (DefaultBundleSearch, InstalledItLooksInTheUsersFolderThenTheSystems)
{
    // The home folder is an argument, so the scratch folder can play that part and the real one
    // has no influence. The order of the array is the order of the search.
    const auto places = DefaultBundle::places (juce::File ("/usr/bin/mulvo-host"), folder);

    const juce::Array<juce::File> expected { folder.getChildFile (".vst3/ZEL MULVO.vst3"),
                                             juce::File ("/usr/lib/vst3/ZEL MULVO.vst3"),
                                             juce::File ("/usr/local/lib/vst3/ZEL MULVO.vst3") };
    EXPECT_EQ (places, expected);
}

TEST_F (DefaultBundleSearch, TheFirstPlaceHoldingABundleWinsAndNoneIsAOneLineError)
{
    // Both places lie in the scratch folder and neither exists yet.
    const auto user = file ("home/.vst3/ZEL MULVO.vst3");
    const auto system = file ("usr/lib/vst3/ZEL MULVO.vst3");
    const juce::Array<juce::File> places { user, system };

    try
    {
        DefaultBundle::firstExisting (places);
        FAIL() << "no bundle exists yet";
    }
    catch (const ToolError& error)
    {
        const juce::String message (error.what());
        EXPECT_EQ (error.getExitCode(), ExitCode::badPlugin);
        // The error names the folders that were searched, not the bundles, in search order.
        EXPECT_TRUE (message.contains (user.getParentDirectory().getFullPathName() + ", "
                                       + system.getParentDirectory().getFullPathName()))
            << message;
        EXPECT_FALSE (message.containsChar ('\n')) << message;
    }

    // The later place is made first. When the earlier one then appears beside it, it must win by
    // its position, not by being the only one. An empty folder is enough to count as a bundle
    // here.
    ASSERT_TRUE (system.createDirectory());
    EXPECT_EQ (DefaultBundle::firstExisting (places), system);

    ASSERT_TRUE (user.createDirectory());
    EXPECT_EQ (DefaultBundle::firstExisting (places), user);
}
} // namespace zel::host
