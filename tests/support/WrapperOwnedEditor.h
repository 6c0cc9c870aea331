#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Closes an editor the way a plug-in wrapper (or a JUCE host's window) does: the processor hears
    of it first, through editorBeingDeleted, then the editor goes. JUCE asserts on any other order:
    the processor would otherwise still hold the editor as its active one while it is destroyed. */
struct CloseEditorAsWrapperDoes
{
    void operator() (juce::AudioProcessorEditor* editor) const
    {
        editor->processor.editorBeingDeleted (editor);
        delete editor;
    }
};

/** An editor made with createEditorIfNeeded and owned as the wrapper owns it. */
template <typename Editor = juce::AudioProcessorEditor>
using WrapperOwnedEditor = std::unique_ptr<Editor, CloseEditorAsWrapperDoes>;
