#include "AudioThreadStorm.h"
#include "LevelTapReader.h"
#include "MessageThreadStorm.h"
#include "StressSettings.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/WrapperOwnedEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
using namespace ProcessorState;
using Clock = std::chrono::steady_clock;

// Far longer than any block takes, even under ThreadSanitizer on a busy machine: a thread that
// makes no progress for this long is stuck.
constexpr auto stallLimit = std::chrono::seconds (20);

// A host's message thread that one plug-in call blocks for this long has hung its user interface.
constexpr auto messageThreadLimit = std::chrono::seconds (5);

/** Watches a counter that a thread bumps as it works; says when it stopped moving. */
class ProgressWatch
{
public:
    bool stalled (std::uint64_t count)
    {
        const auto now = Clock::now();

        if (count != lastCount)
        {
            lastCount = count;
            lastMove = now;
        }

        return now - lastMove > stallLimit;
    }

private:
    std::uint64_t lastCount = ~std::uint64_t {};
    Clock::time_point lastMove = Clock::now();
};

void expectEveryParameterFiniteAndInRange (MulvoProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        const auto plain = valueOf (processor, ranged->getParameterID());

        EXPECT_TRUE (std::isfinite (plain)) << ranged->getParameterID();
        EXPECT_GE (plain, range.start) << ranged->getParameterID();
        EXPECT_LE (plain, range.end) << ranged->getParameterID();
    }
}
} // namespace

TEST (ProcessorStorm, AudioMessageAndMeterThreadsAtOnce)
{
    const auto duration = StressSettings::duration();
    const auto seed = StressSettings::seed();
    std::cout << "storm of " << duration.count() << " ms, ZEL_STRESS_SEED=" << seed << std::endl;

    MulvoProcessor processor;

    // The first editor loads the fonts, once per process; that is not what the storm times.
    WrapperOwnedEditor<> (processor.createEditorIfNeeded()).reset();

    AudioThreadStorm audio (processor, seed);
    LevelTapReader meters (processor.meterLevels);
    MessageThreadStorm host (processor, seed + 1);

    audio.start();
    meters.start();

    ProgressWatch audioProgress, meterProgress;
    auto stalled = false;
    const auto end = Clock::now() + duration;

    while (Clock::now() < end && ! stalled)
    {
        host.step();
        runMessageLoopFor (1);
        stalled = audioProgress.stalled (audio.blocksProcessed()) || meterProgress.stalled (meters.readings());
    }

    audio.stop();
    meters.stop();
    host.closeEditor();
    runMessageLoopFor (50);

    EXPECT_FALSE (stalled) << "a thread made no progress for " << stallLimit.count() << " s";
    EXPECT_GT (audio.blocksProcessed(), 0u);
    EXPECT_EQ (audio.nonFiniteBlocks(), 0u) << "blocks with NaN or infinity out of finite input";
    EXPECT_EQ (meters.badReadings(), 0u) << "level readings that were negative or not finite";
    EXPECT_LT (host.slowestActionTime(), messageThreadLimit) << "\"" << host.slowestAction() << "\" blocked the message thread";

    std::cout << audio.blocksProcessed() << " blocks, " << audio.samplesProcessed() << " samples, "
              << audio.restarts() << " restarts, " << audio.automationPoints() << " automation points from the audio thread, "
              << meters.readings() << " level readings" << std::endl;

    for (const auto& [action, times] : host.actionCounts())
        std::cout << "  " << action << ": " << times << std::endl;

    std::cout << "slowest message-thread action: " << host.slowestAction() << ", "
              << host.slowestActionTime().count() << " ms" << std::endl;

    expectEveryParameterFiniteAndInRange (processor);

    // After the storm, whatever state it left must survive a save and a load, in this instance
    // (after every parameter has moved away) and in a fresh one.
    const auto saved = save (processor);
    const auto before = valuesOf (processor);

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);

    load (processor, saved);
    EXPECT_EQ (valuesOf (processor), before);

    MulvoProcessor fresh;
    load (fresh, saved);
    EXPECT_EQ (valuesOf (fresh), before);

    EXPECT_EQ (save (fresh), saved) << "a loaded state does not save back the same bytes";
}
