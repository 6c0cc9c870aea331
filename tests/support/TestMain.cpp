#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Parameters, attachments and components expect a message manager on the calling thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
