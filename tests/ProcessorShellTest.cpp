/*
 * Pins the fixed answers a fresh processor gives a host: its name, no tail, no MIDI and an editor.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorShell, FixedAnswers)
{
    MulvoProcessor processor;
    EXPECT_EQ (processor.getName(), "ZEL MULVO");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
}
