#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The calling thread becomes the message thread: parameters, attachments, the editor and its
// timers all expect one.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
