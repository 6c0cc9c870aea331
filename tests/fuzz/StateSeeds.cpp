// Writes the seed corpus for the state fuzzer: real states as the plug-in saves them, and the
// damaged and foreign kinds a host may give back.
#include "plugin/PluginProcessor.h"
#include "tests/support/DocumentedBlob.h"
#include "tests/support/ProcessorState.h"

#include <iostream>

namespace
{
using namespace ProcessorState;

bool write (const juce::File& dir, const juce::String& name, const Bytes& bytes)
{
    return dir.getChildFile (name).replaceWithData (bytes.data(), bytes.size());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " DIRECTORY\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! dir.createDirectory())
        return 1;

    MulvoProcessor processor;
    const auto fresh = save (processor);
    const auto freshValues = valuesOf (processor);
    bool ok = write (dir, "fresh", fresh);

    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        ok = write (dir, "program-" + juce::String (i), save (processor)) && ok;
    }

    ok = write (dir, "cut-short", Bytes (fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t> (fresh.size() / 2))) && ok;
    ok = write (dir, "foreign-root", documentedBlob (freshValues, "SomeoneElsesState")) && ok;

    return ok ? 0 : 1;
}
