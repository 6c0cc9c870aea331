#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "Presets.h"
#include "ui/Theme.h"

namespace
{
constexpr int editorWidth = 680;
constexpr int editorHeight = 400;
constexpr int outerMargin = 18;
constexpr int headerHeight = 56;
constexpr int titleWidth = 180;
constexpr int bypassSlotWidth = 92;
constexpr int presetSlotWidth = 140;
constexpr int gapBelowHeader = 6;
constexpr int meterColumnWidth = 76;
constexpr int gapBeforeMeters = 8;
constexpr int knobInset = 8;
} // namespace

MulvoEditor::MulvoEditor (MulvoProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      bypassButton ("BYPASS"),
      inMeter (p.meterLevels, zel::ui::MeterComponent::Source::input, "IN"),
      outMeter (p.meterLevels, zel::ui::MeterComponent::Source::output, "OUT")
{
    // Installed before the knobs exist, so they are built under it from the start.
    setLookAndFeel (&lnf);

    freqKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, "freq", "FREQ");
    harmonicsKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, "harmonics", "HARM");
    depthKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, "depth", "DEPTH");
    widthKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, "q", "WIDTH");

    addAndMakeVisible (*freqKnob);
    addAndMakeVisible (*harmonicsKnob);
    addAndMakeVisible (*depthKnob);
    addAndMakeVisible (*widthKnob);
    addAndMakeVisible (presetBox);

    presetBox.clear (juce::dontSendNotification);
    int itemId = 1;

    for (const auto& preset : Presets::getFactoryPresets())
        presetBox.addItem (preset.name, itemId++);

    // Show the current program without loading it again: that would overwrite the user's edits.
    presetBox.setSelectedId (processorRef.getCurrentProgram() + 1, juce::dontSendNotification);
    presetBox.onChange = [this] { loadSelectedPreset(); };

    bypassButton.setClickingTogglesState (true);
    addAndMakeVisible (bypassButton);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processorRef.apvts, "bypass", bypassButton);

    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    setSize (editorWidth, editorHeight);
}

MulvoEditor::~MulvoEditor()
{
    // Children still refer to lnf until they go; detach it before any of them is destroyed.
    setLookAndFeel (nullptr);
}

void MulvoEditor::loadSelectedPreset()
{
    const auto id = presetBox.getSelectedId();

    // The preset leaves "bypass" alone, so the bypass button keeps its state.
    if (id > 0)
        processorRef.setCurrentProgram (id - 1);
}

void MulvoEditor::paint (juce::Graphics& g)
{
    const auto& theme = zel::ui::mutableTheme();
    const auto centreX = (float) getWidth() * 0.5f;

    g.fillAll (theme.background);

    // A faint teal halo behind the knobs, fading to nothing 170 pixels from its centre.
    g.setGradientFill (juce::ColourGradient (theme.teal.withAlpha ((juce::uint8) 0x1f), centreX, 150.0f,
                                             theme.background.withAlpha ((juce::uint8) 0), centreX, 320.0f,
                                             true));
    g.fillRect (getLocalBounds());

    g.setColour (theme.accent);
    g.setFont (zel::ui::monoFont (theme.tinySize + 1.0f, true));
    g.drawText ("ZEL", juce::Rectangle<float> (20.0f, 16.0f, 60.0f, 14.0f), juce::Justification::left, true);

    g.setColour (theme.text);
    g.setFont (zel::ui::sansFont (theme.titleSize, true));
    g.drawText ("MULVO", juce::Rectangle<float> (20.0f, 28.0f, 360.0f, 30.0f), juce::Justification::left, true);

    g.setColour (theme.textDim);
    g.setFont (zel::ui::sansFont (theme.tinySize + 1.0f, false));
    g.drawText ("Mains hum remover", juce::Rectangle<float> (20.0f, 58.0f, 360.0f, 16.0f), juce::Justification::left, true);
}

void MulvoEditor::resized()
{
    auto area = getLocalBounds().reduced (outerMargin);

    auto header = area.removeFromTop (headerHeight);
    header.removeFromLeft (titleWidth);   // the painted title
    bypassButton.setBounds (header.removeFromRight (bypassSlotWidth).reduced (4, 12));
    presetBox.setBounds (header.removeFromRight (presetSlotWidth).reduced (4, 14));

    area.removeFromTop (gapBelowHeader);

    auto meters = area.removeFromRight (meterColumnWidth).reduced (6);
    inMeter.setBounds (meters.removeFromLeft (meters.getWidth() / 2).reduced (4));
    outMeter.setBounds (meters.reduced (4));

    area.removeFromRight (gapBeforeMeters);

    const auto slotWidth = area.getWidth() / 4;

    for (auto* knob : { freqKnob.get(), harmonicsKnob.get(), depthKnob.get(), widthKnob.get() })
        knob->setBounds (area.removeFromLeft (slotWidth).reduced (knobInset));
}
