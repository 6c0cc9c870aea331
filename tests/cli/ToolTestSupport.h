#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

/** The ZEL MULVO bundle this build made, as the tool describes it. */
juce::PluginDescription builtPlugin();

/** A fresh folder per test, removed afterwards. */
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File file (const juce::String& name) const   { return folder.getChildFile (name); }

    juce::File folder;
};
