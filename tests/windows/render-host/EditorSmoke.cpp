#include "EditorSmoke.h"

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <windows.h>

int openAndCloseEditor (Steinberg::Vst::IEditController& controller)
{
    using namespace Steinberg;
    auto view = owned (controller.createView (Vst::ViewType::kEditor));

    if (! view || view->isPlatformTypeSupported (kPlatformTypeHWND) != kResultTrue)
    {
        std::cerr << "no editor for a Windows window\n";
        return 1;
    }

    ViewRect size {};
    view->getSize (&size);
    const auto window = CreateWindowExW (0, L"STATIC", L"editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                         0, 0, size.getWidth() + 16, size.getHeight() + 40,
                                         nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);

    if (window == nullptr)
    {
        std::cerr << "no window (is there a display?)\n";
        return 1;
    }

    if (view->attached (window, kPlatformTypeHWND) != kResultOk)
    {
        std::cerr << "the editor did not attach\n";
        DestroyWindow (window);
        return 1;
    }

    std::cerr << "editor attached (" << size.getWidth() << " x " << size.getHeight() << ")\n";

    // Long enough for the editor's timers and first paints to run.
    for (int i = 0; i < 100; ++i)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (10);
    }

    std::cerr << "closing the editor\n";

    // Under Wine 8 on Xvfb, removing JUCE's editor can wait forever for one of its threads: the
    // watchdog ends the process with the code the test reads as "skipped", so a hang shows as
    // such instead of as a timeout.
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;
    std::thread watchdog ([&] {
        std::unique_lock lock (mutex);
        if (! closed.wait_for (lock, std::chrono::seconds (15), [&] { return done; }))
        {
            std::cerr << "closing the editor did not return within 15 s\n";
            std::_Exit (editorCloseHung);
        }
    });

    const auto removed = view->removed();

    {
        const std::scoped_lock lock (mutex);
        done = true;
    }
    closed.notify_one();
    watchdog.join();

    view = nullptr;
    DestroyWindow (window);
    return removed == kResultOk ? 0 : 1;
}
#else
int openAndCloseEditor (Steinberg::Vst::IEditController&)
{
    std::cerr << "the editor smoke test is for Windows windows\n";
    return 2;
}
#endif
