// Writes the seed corpus for the state fuzzer: real states as the plug-in saves them, and the
// damaged and foreign kinds a host may give back.
#include "plugin/PluginProcessor.h"

#include <iostream>

namespace
{
juce::MemoryBlock save (MulvoProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

bool write (const juce::File& dir, const juce::String& name, const juce::MemoryBlock& bytes)
{
    return dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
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
    bool ok = write (dir, "fresh", fresh);

    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        processor.setCurrentProgram (i);
        ok = write (dir, "program-" + juce::String (i), save (processor)) && ok;
    }

    ok = write (dir, "cut-short", juce::MemoryBlock (fresh.getData(), fresh.getSize() / 2)) && ok;

    const auto tree = juce::ValueTree::readFromData (fresh.getData(), fresh.getSize());
    juce::ValueTree foreign { "SomeoneElsesState" };
    foreign.copyPropertiesAndChildrenFrom (tree, nullptr);
    juce::MemoryOutputStream foreignBytes;
    foreign.writeToStream (foreignBytes);
    ok = write (dir, "foreign-root", foreignBytes.getMemoryBlock()) && ok;

    return ok ? 0 : 1;
}
