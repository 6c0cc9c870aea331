#include "ToolTestSupport.h"

#include "PluginBundle.h"

juce::PluginDescription builtPlugin()
{
    static const auto description = PluginBundle::describe (juce::File (ZEL_VST3_BUNDLE));
    return description;
}

void ScratchFolder::SetUp()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("mulvo-host-test", {});
    ASSERT_TRUE (folder.createDirectory());
}

void ScratchFolder::TearDown()
{
    folder.deleteRecursively();
}
