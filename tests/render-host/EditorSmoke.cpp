#include "EditorSmoke.h"

#include <pluginterfaces/gui/iplugview.h>

#include <iostream>

#ifdef _WIN32
#include <windows.h>

namespace
{
/** Dispatches the window messages for a while, as a host's message loop does while an editor is
    open, so that the editor's timers and first paints run. */
void runMessageLoopFor (int milliseconds)
{
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (10);
    }
}

int openRunAndClose (Steinberg::Vst::IEditController& controller)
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
    runMessageLoopFor (1000);

    // A hang here shows as the test's timeout.
    std::cerr << "closing the editor\n";
    const auto removed = view->removed();
    view = nullptr;
    DestroyWindow (window);

    if (removed != kResultOk)
    {
        std::cerr << "the editor did not detach\n";
        return 1;
    }

    std::cerr << "editor closed\n";
    return 0;
}
} // namespace

int openAndCloseEditor (Steinberg::Vst::IEditController& controller)
{
    // Twice, as a user opens and closes an editor: closing the only window stops the threads JUCE
    // runs for it, and the second opening must start them anew.
    for (int round = 0; round < 2; ++round)
        if (const auto result = openRunAndClose (controller); result != 0)
            return result;

    return 0;
}
#else
int openAndCloseEditor (Steinberg::Vst::IEditController&)
{
    std::cerr << "the editor smoke test is for Windows windows\n";
    return 2;
}
#endif
