// A host without a message loop of its own (lv2apply, ffmpeg, GStreamer, a command-line VST3 host)
// makes and destroys instances on its own thread, while the plug-in's message thread runs the
// parameter tree's timer. Here the test's main thread is that message thread, and a second thread
// is the host.
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
/** Stands for a timer callback that a busy machine made slow: the first time the parameter tree
    writes a value, it waits up to holdMs for the host to finish destroying the processor. */
struct SlowTreeWrite final : juce::ValueTree::Listener
{
    explicit SlowTreeWrite (const std::atomic<bool>& goneIn) : processorGone (goneIn) {}

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (entered.exchange (true))
            return;

        const auto end = juce::Time::getMillisecondCounter() + holdMs;

        while (! processorGone && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);

        // The timer callback goes on reading the tree's parameter adapters when this returns:
        // with the processor gone that is freed memory, so end here with the reason.
        if (processorGone)
        {
            std::fputs ("the processor was destroyed while the message thread was inside its "
                        "parameter tree's timer\n",
                        stderr);
            std::_Exit (1);
        }
    }

    static constexpr juce::uint32 holdMs = 300;
    const std::atomic<bool>& processorGone;
    std::atomic<bool> entered { false };
};
} // namespace

TEST (ProcessorLifetime, MadeAndDestroyedOnTheHostsThreadWhileTheTreesTimerRuns)
{
    std::unique_ptr<MulvoProcessor> processor;
    std::atomic<bool> made { false }, processorGone { false };
    SlowTreeWrite slowWrite { processorGone };

    std::thread host ([&] {
        processor = std::make_unique<MulvoProcessor>();
        made = true;

        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! slowWrite.entered && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        processor.reset();
        processorGone = true;
    });

    ASSERT_TRUE (runMessageLoopUntil ([&] { return made.load(); }, 10000));

    // A value the tree has not written yet, so its timer has something to write.
    processor->apvts.state.addListener (&slowWrite);
    processor->apvts.getParameter (Params::ids::depth)->setValueNotifyingHost (0.25f);

    const auto hostDone = runMessageLoopUntil ([&] { return processorGone.load(); }, 10000);
    host.join();

    EXPECT_TRUE (slowWrite.entered);
    EXPECT_TRUE (hostDone);
}
