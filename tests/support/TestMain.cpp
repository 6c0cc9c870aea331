#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The one main of the JUCE-based test binaries. The calling thread becomes JUCE's message thread:
// parameters, attachments, hosted plug-ins, the editor and its timers all expect one.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
