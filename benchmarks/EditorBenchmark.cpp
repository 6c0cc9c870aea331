// What the editor costs: one full paint and one meter tick's repaint with JUCE's software
// renderer, and the message-thread CPU of an open, untouched window with both meters running.

#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/VirtualXServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <sys/resource.h>
#include <thread>

namespace juce::detail
{
// JUCE's own one-message step; our builds leave modal loops (runDispatchLoopUntil) out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
constexpr int inMeterIndex = 6; // children in the order the editor adds them

juce::Image softwareImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

double threadCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6
         + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1e-6;
}

/** Writes changing peaks into the taps, like an audio thread playing hum at 48 kHz in blocks of
    512. Not playing, it leaves the taps alone, as the processor does when the host stops. */
struct FakeAudio
{
    FakeAudio (MeterLevels& l, bool playing) : levels (l)
    {
        if (playing)
            thread = std::thread ([this] { run(); });
    }

    ~FakeAudio()
    {
        stop = true;

        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        for (int block = 0; ! stop; ++block)
        {
            const auto peak = 0.5f + 0.4f * (float) std::sin (block * 0.05);
            levels.inputPeak.store (peak, std::memory_order_relaxed);
            levels.outputPeak.store (peak * 0.06f, std::memory_order_relaxed);
            std::this_thread::sleep_for (std::chrono::microseconds (10667));
        }
    }

    MeterLevels& levels;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Puts a component on the screen at the editor's place, lets it settle, then runs the message
    loop for a while and reports the message thread's CPU time over wall time. The loop blocks
    while nothing is due, as a host's does. */
void measureOpenWindow (benchmark::State& state, juce::Component& window, double seconds)
{
    window.setTopLeftPosition (40, 40);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);

    const auto runFor = [] (double s) {
        const auto end = juce::Time::getMillisecondCounterHiRes() + s * 1000.0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            juce::detail::dispatchNextMessageOnSystemQueue (false);
    };

    runFor (1.0);

    const auto cpuBefore = threadCpuSeconds();
    const auto wallBefore = juce::Time::getMillisecondCounterHiRes();
    runFor (seconds);
    const auto cpu = threadCpuSeconds() - cpuBefore;
    const auto wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) * 0.001;

    state.SetIterationTime (wall);
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
}

bool haveDisplay (benchmark::State& state)
{
    const auto& server = VirtualXServer::forThisProcess();

    if (! server.isRunning())
        state.SkipWithError (server.failure().c_str());

    return server.isRunning();
}
} // namespace

static void BM_EditorFullPaint (benchmark::State& state)
{
    MulvoProcessor processor;
    MulvoEditor editor (processor);
    auto image = softwareImage (editor.getWidth(), editor.getHeight());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (340, 150));
    }
}
BENCHMARK (BM_EditorFullPaint)->Unit (benchmark::kMicrosecond);

// One tick of the input meter with a new level and the repaint it asks for: the window repaints
// the meter's rectangle, that is the editor's background under it and then the meter.
static void BM_MeterTickRepaint (benchmark::State& state)
{
    MulvoProcessor processor;
    MulvoEditor editor (processor);
    auto& meter = *editor.getChildComponent (inMeterIndex);
    auto& tick = dynamic_cast<juce::Timer&> (meter);
    auto image = softwareImage (editor.getWidth(), editor.getHeight());
    int n = 0;

    for (auto _ : state)
    {
        processor.meterLevels.inputPeak.store ((++n & 1) != 0 ? 0.9f : 0.2f, std::memory_order_relaxed);
        tick.timerCallback();

        juce::Graphics g (image);
        g.reduceClipRegion (meter.getBounds());
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));
    }
}
BENCHMARK (BM_MeterTickRepaint)->Unit (benchmark::kMicrosecond);

// The editor open in a real window on a private X server and nobody touching it, with audio
// moving both meters (playing:1) or with the host stopped (playing:0).
static void BM_OpenEditorMessageThreadCpu (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    for (auto _ : state)
    {
        MulvoProcessor processor;
        processor.meterLevels.inputPeak = 0.5f;
        processor.meterLevels.outputPeak = 0.03f;
        MulvoEditor editor (processor);
        FakeAudio audio (processor.meterLevels, state.range (1) != 0);
        measureOpenWindow (state, editor, (double) state.range (0));
    }
}
BENCHMARK (BM_OpenEditorMessageThreadCpu)
    ->ArgNames ({ "seconds", "playing" })
    ->Args ({ 10, 1 })
    ->Args ({ 10, 0 })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

// For scale: an empty JUCE window of the same size, which costs what the framework's own window
// upkeep costs.
static void BM_EmptyWindowMessageThreadCpu (benchmark::State& state)
{
    if (! haveDisplay (state))
        return;

    for (auto _ : state)
    {
        juce::Component empty;
        empty.setSize (680, 400);
        empty.setOpaque (true);
        measureOpenWindow (state, empty, (double) state.range (0));
    }
}
BENCHMARK (BM_EmptyWindowMessageThreadCpu)
    ->ArgNames ({ "seconds" })
    ->Arg (10)
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    // Before anything of JUCE's: its windowing connects to the display named when first used.
    VirtualXServer::forThisProcess();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
