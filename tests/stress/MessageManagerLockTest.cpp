// JUCE's VST3 wrapper releases its processor under a MessageManagerLock, and hosts destroy
// instances on their message thread: a lock taken there acquires nothing, and must then leave
// nothing locked behind. ThreadSanitizer reports a lock destroyed while held; this test shows the
// same fault in every tree, as a lock that another thread can never enter again.
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (MessageManagerLock, TakenOnTheMessageThreadLeavesNothingLockedBehind)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    const juce::MessageManager::Lock lock;
    lock.enter();
    lock.exit();

    // The other thread gets the lock the usual way: its blocking message, delivered here.
    std::atomic<bool> done { false }, entered { false };
    std::thread other ([&] {
        entered = lock.tryEnter();

        if (entered)
            lock.exit();

        done = true;
    });

    const auto finished = runMessageLoopUntil ([&] { return done.load(); }, 10000);
    other.join();

    ASSERT_TRUE (finished);
    EXPECT_TRUE (entered) << "the lock taken on the message thread still holds its entry mutex";
}
