// libFuzzer target: any bytes a host may hand back as our saved state. A load must neither crash,
// nor run away in time or memory, nor leave a value that a save and a reload would change, nor
// let the filters produce anything but finite audio.
#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorState.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
using namespace ProcessorState;

bool producesFiniteAudio (MulvoProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 64);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, std::sin (0.3f * static_cast<float> (i)));
        buffer.setSample (1, i, i % 2 == 0 ? 1.0f : -1.0f);
    }

    juce::MidiBuffer midi;
    p.prepareToPlay (48000.0, buffer.getNumSamples());
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t*, std::size_t);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Parameters and the parameter tree's timer expect a message manager. It is never shut down:
    // at exit, JUCE's own statics may already be gone.
    static auto* const juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
#if ZEL_FATAL_ASSERTIONS
    zel_fatal_assertions::leavesJuceRunningAtExit = true;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // A fresh instance per input, as a host opening a project makes: the outcome depends on the
    // input alone, so every finding replays.
    MulvoProcessor loaded;
    loaded.setStateInformation (data, static_cast<int> (size));
    const auto saved = save (loaded);

    MulvoProcessor reloaded;
    load (reloaded, saved);

    if (valuesOf (reloaded) != valuesOf (loaded) || save (reloaded) != saved)
        std::abort(); // a saved state that does not come back as it was

    if (! producesFiniteAudio (loaded))
        std::abort();

    return 0;
}
