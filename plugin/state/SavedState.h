#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The state a host saves with a project, and what a load makes of the bytes it gives back.

    Saving writes the parameter tree in JUCE's binary value-tree form, with the current program
    kept alongside (SavedProgram). Loading goes the other way, one step per file of this folder:
    the bytes are read into a tree whatever their counts claim (StateBlob), the saved program is
    taken off it (SavedProgram), and the tree is fitted to the parameters (ParameterFit); the
    processor then hands the tree to the parameters. */
namespace SavedState
{
/** Writes the parameters and the program over what the block held. */
void write (juce::AudioProcessorValueTreeState& parameters, int program, juce::MemoryBlock& destination);

/** A host's bytes, read and fitted to the parameters. The tree is invalid when the bytes hold
    no state: then nothing is to change. */
struct Loaded
{
    juce::ValueTree tree;
    int program = 0;
};

Loaded read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters, int numPrograms);
} // namespace SavedState
