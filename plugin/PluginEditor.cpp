#include "PluginEditor.h"

#include "PluginProcessor.h"

MulvoEditor::MulvoEditor (MulvoProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    setSize (680, 400);
}

MulvoEditor::~MulvoEditor() = default;

void MulvoEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0c0c0e));
}

void MulvoEditor::resized() {}
