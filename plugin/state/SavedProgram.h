#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program that was current when a state was saved, kept with the state.

    Hosts remember the program a user chose and select it again after they have loaded a
    project's state. Had the reloaded instance forgotten its program, that selection would look
    like a change and apply the program's values over the ones the user saved. With the program
    restored along with the state, selecting it again changes nothing.

    Program 0 is not written: a state saved on it is byte for byte what it was before the
    program was kept, and a state without the property (every state saved before) loads as
    program 0. */
namespace SavedProgram
{
/** Records the program on a state's root, unless it is program 0. */
void write (juce::ValueTree& state, int program);

/** Removes the record from a loaded state's root and returns the program it names: 0 when there
    is none or it names no program of the numPrograms. */
int take (juce::ValueTree& state, int numPrograms);
} // namespace SavedProgram
