/*
 * Turns the parameter tree and the program into a host's bytes and back; writing works on a copy
 * of the live state.
 */
#include "SavedState.h"

#include "ParameterFit.h"
#include "SavedProgram.h"
#include "StateBlob.h"

namespace SavedState
{
void write (juce::AudioProcessorValueTreeState& parameters, int program, juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();

    if (! state.isValid())
        return;

    SavedProgram::write (state, program);
    juce::MemoryOutputStream stream (destination, false);
    state.writeToStream (stream);
}

Loaded read (const void* data, int sizeInBytes, juce::AudioProcessorValueTreeState& parameters, int numPrograms)
{
    Loaded loaded;
    loaded.tree = StateBlob::read (data, sizeInBytes);

    if (! loaded.tree.isValid())
        return loaded;

    // Taken off before the fit, so the tree handed on to the parameters no longer carries the
    // program as a property.
    loaded.program = SavedProgram::take (loaded.tree, numPrograms);
    ParameterFit::fitLoadedState (loaded.tree, parameters);
    return loaded;
}
} // namespace SavedState
