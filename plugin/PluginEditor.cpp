#include "PluginEditor.h"

#include "ParameterIds.h"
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

    freqKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, Params::ids::freq, "FREQ");
    harmonicsKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, Params::ids::harmonics, "HARM");
    depthKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, Params::ids::depth, "DEPTH");
    widthKnob = std::make_unique<zel::ui::LabeledKnob> (processorRef.apvts, Params::ids::q, "WIDTH");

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
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processorRef.apvts, Params::ids::bypass, bypassButton);

    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);

    // A slider makes its value box when it is constructed, before the knob has a parent, and
    // joining the editor does not tell it the look-and-feel changed: without this the value boxes
    // keep the framework's default text colour and outline.
    sendLookAndFeelChange();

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
    // The meters repaint their strips 30 times a second while the window is open. The halo and
    // the title lie elsewhere, so their work is skipped when the area being repainted does not
    // reach them: the pixels come out the same, the idle window costs less.
    const auto reaches = [&g] (juce::Rectangle<float> area) {
        return g.clipRegionIntersects (area.getSmallestIntegerContainer().expanded (2));
    };

    const auto& theme = zel::ui::mutableTheme();
    const juce::Point<float> glowCentre ((float) getWidth() * 0.5f, 150.0f);
    constexpr float glowRadius = 170.0f;

    g.fillAll (theme.background);

    // A faint teal halo behind the knobs, fading to nothing 170 pixels from its centre.
    if (reaches (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (glowCentre)))
    {
        g.setGradientFill (juce::ColourGradient (theme.teal.withAlpha ((juce::uint8) 0x1f), glowCentre,
                                                 theme.background.withAlpha ((juce::uint8) 0), glowCentre.translated (0.0f, glowRadius),
                                                 true));
        g.fillRect (getLocalBounds());
    }

    const auto drawTitleText = [&] (const juce::String& text, juce::Colour colour, const juce::Font& font, juce::Rectangle<float> area) {
        if (! reaches (area))
            return;

        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, juce::Justification::left, true);
    };

    drawTitleText ("ZEL", theme.accent, zel::ui::monoFont (theme.tinySize + 1.0f), { 20.0f, 16.0f, 60.0f, 14.0f });
    drawTitleText ("MULVO", theme.text, zel::ui::sansFont (theme.titleSize, true), { 20.0f, 28.0f, 360.0f, 30.0f });
    drawTitleText ("Mains hum remover", theme.textDim, zel::ui::sansFont (theme.tinySize + 1.0f, false), { 20.0f, 58.0f, 360.0f, 16.0f });
}

void MulvoEditor::resized()
{
    auto area = getLocalBounds().reduced (outerMargin);

    auto header = area.removeFromTop (headerHeight);
    header.removeFromLeft (titleWidth); // the painted title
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
