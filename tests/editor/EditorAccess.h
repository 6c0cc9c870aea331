/*
 * Reaches the editor's controls by child index and casts them to their concrete types, so tests
 * need no access to the editor's members.
 */
#pragma once

#include "plugin/PluginEditor.h"

#include "ui/LabeledKnob.h"
#include "ui/MeterComponent.h"

/** The editor's children, found the way a user meets them: in the order they were added. */
struct EditorAccess
{
    enum Child
    {
        freqKnob,
        harmonicsKnob,
        depthKnob,
        widthKnob,
        presetBox,
        bypassButton,
        inMeter,
        outMeter,
        numChildren
    };

    explicit EditorAccess (juce::Component& e) : editor (e) {}

    juce::Component& child (Child c) const { return *editor.getChildComponent ((int) c); }
    juce::ComboBox& box() const { return dynamic_cast<juce::ComboBox&> (child (presetBox)); }
    juce::TextButton& bypass() const { return dynamic_cast<juce::TextButton&> (child (bypassButton)); }
    /* The slider must be the first child of its knob component; another type there makes the
       reference cast throw std::bad_cast. */
    juce::Slider& knob (Child c) const { return dynamic_cast<juce::Slider&> (*child (c).getChildComponent (0)); }

    juce::Component& editor;
};
