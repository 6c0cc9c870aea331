// A host without a message loop of its own makes, runs and destroys instances on its own thread
// while the plug-in's message thread runs the parameter tree's timer. Here through lilv, in
// process, so that the sanitized trees watch both threads: ThreadSanitizer cannot be preloaded
// into lv2apply, ffmpeg or GStreamer as AddressSanitizer can.
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST (Lv2Hosts, InstancesMadeAndDestroyedWhileTheTreesTimerRuns)
{
    Lv2World world;
    const auto shortRun = makeHummyAudio (48000.0, 0.02);

    // Lifetimes from none to well past the timer's first writes (100 ms after an instance is
    // made, then every 20 ms while values move), 7 ms apart, so that instances are destroyed at
    // every moment of a write. Each block moves a port, so the tree always has a value to write.
    for (int i = 0; i < 48; ++i)
    {
        SCOPED_TRACE ("instance " + std::to_string (i));
        Lv2Instance instance (world, i % 2 == 0 ? Lv2Instance::HostFeatures::full : Lv2Instance::HostFeatures::none);
        ASSERT_TRUE (instance.isLoaded());

        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (7 * i);

        for (int block = 0; block == 0 || std::chrono::steady_clock::now() < end; ++block)
        {
            instance.port ("depth") = 10.0f + static_cast<float> (block % 30);
            instance.process (shortRun, 256);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }
}
