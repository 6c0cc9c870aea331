#pragma once

#include <juce_events/juce_events.h>

#include <optional>

/** Keeps JUCE's message thread waiting while the object that holds this is made or destroyed on
    another thread.

    The parameter tree runs a timer on the message thread that writes the parameters into the
    tree. Hosts without a message loop of their own (lv2apply, ffmpeg, GStreamer, a command-line
    VST3 host) create and destroy instances on their own thread while the plug-in's internal
    message thread runs those timers, and Timer::stopTimer does not wait for a callback already
    under way: the callback could read a tree still being filled, or one being destroyed. Declared
    before the tree, a hold is taken before the tree is made and, once taken again at the start of
    the owner's destructor, is let go only after the tree is gone.

    On the message thread itself, or under the message manager's lock already taken (as JUCE's
    VST3 wrapper takes it to release an instance), the hold takes nothing and waits for nothing. */
class MessageThreadHold
{
public:
    MessageThreadHold() { take(); }

    void take()
    {
        // Where the message manager is already held (the message thread itself, or a thread that
        // took its lock), there is nothing to wait for: and a MessageManagerLock made there
        // would leave its own entry mutex locked when destroyed.
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            if (! messageManager->currentThreadHasLockedMessageManager())
                lock.emplace();
    }

    void release() { lock.reset(); }

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
    JUCE_DECLARE_NON_MOVEABLE (MessageThreadHold)
};
