#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce::detail
{
// JUCE's own Linux message-queue step, the one its plug-in wrappers run their message thread with.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Runs the message loop of the calling (message) thread for a while, so that timers, async
    updates and repaint requests are delivered as they are in a host. */
inline void pumpMessagesFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    do
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
            if (std::chrono::steady_clock::now() >= end)
                return;

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    while (std::chrono::steady_clock::now() < end);
}
