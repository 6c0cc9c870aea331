/*
 * Feeds the shared palette to JUCE in two ways. Construction copies colours into the
 * look-and-feel's colour table, which the stock drawing looks up by ID, so a later palette change
 * does not reach those entries. The rotary knob instead reads the palette on each draw, painting
 * back to front: track, glow, value arc, body, pointer.
 */
#include "ZelLookAndFeel.h"

#include "Theme.h"

namespace zel::ui
{
ZelLookAndFeel::ZelLookAndFeel()
{
    const auto& theme = mutableTheme();

    setColour (juce::ResizableWindow::backgroundColourId, theme.background);
    setColour (juce::Slider::textBoxTextColourId, theme.text);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, theme.text);
    setColour (juce::ComboBox::backgroundColourId, theme.background);
    setColour (juce::ComboBox::textColourId, theme.text);
    setColour (juce::ComboBox::outlineColourId, theme.outline);
    setColour (juce::ComboBox::arrowColourId, theme.accent);
    setColour (juce::PopupMenu::backgroundColourId, theme.panel);
    // The cast picks the 0 to 255 overload of withAlpha rather than the 0 to 1 float one; 0x40 is
    // about a quarter opaque.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent.withAlpha ((juce::uint8) 0x40));
    setColour (juce::TextButton::buttonColourId, theme.panel);
    setColour (juce::TextButton::buttonOnColourId, theme.accent);
    setColour (juce::TextButton::textColourOffId, theme.textMuted);
    setColour (juce::TextButton::textColourOnId, theme.background);
}

ZelLookAndFeel::~ZelLookAndFeel() = default;

void ZelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                       float sliderPos, float startAngle, float endAngle, juce::Slider&)
{
    const auto& theme = mutableTheme();

    // A 6-pixel margin leaves room for the value arc's glow, which reaches past the track.
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (6.0f);
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    const auto centre = area.getCentre();
    const auto lineW = radius * theme.knobTrackRatio;
    // A stroke straddles its path, so pulling the path in by half the thickness puts the track's
    // outer edge on radius. A 100 by 100 area gives radius 44, and at ratio 0.16 lineW 7.04 and
    // arcRadius 40.48.
    const auto arcRadius = radius - lineW * 0.5f;
    const juce::PathStrokeType stroke (lineW, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path trackArc;
    trackArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (theme.track);
    g.strokePath (trackArc, stroke);

    // Linear from startAngle at 0 to endAngle at 1, in radians clockwise from the top.
    const auto toAngle = startAngle + sliderPos * (endAngle - startAngle);

    juce::Path valueArc;
    valueArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, toAngle, true);
    g.setColour (theme.accent.withAlpha ((juce::uint8) 0x40));
    // Twice the track's width, so the glow shows half a lineW beyond each edge, and drawn first so
    // the solid arc covers its middle.
    g.strokePath (valueArc, juce::PathStrokeType (2.0f * lineW, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (theme.accent);
    g.strokePath (valueArc, stroke);

    // The glow's inner edge lies 1.5 lineW inside radius, so 1.7 leaves a thin gap before the
    // body.
    const auto knobRadius = radius - 1.7f * lineW;
    const auto body = juce::Rectangle<float> (2.0f * knobRadius, 2.0f * knobRadius).withCentre (centre);
    g.setColour (theme.surface.brighter (0.1f));
    g.fillEllipse (body);
    g.setColour (theme.outline);
    g.drawEllipse (body, 1.0f);

    // The pointer is laid out pointing up from the origin, then turned to the value and moved
    // onto the knob: a capsule on the inner half of the body's radius.
    juce::Path pointer;
    // Spans 0.88 down to 0.396 of knobRadius from the centre; corners of half the width round the
    // ends fully.
    pointer.addRoundedRectangle (-0.32f * lineW, -0.88f * knobRadius,
                                 0.64f * lineW, 0.55f * 0.88f * knobRadius,
                                 0.32f * lineW, 0.32f * lineW,
                                 true, true, true, true);
    g.setColour (theme.accentBright);
    // Rotation must precede translation, as it turns about the origin.
    g.fillPath (pointer, juce::AffineTransform::rotation (toAngle).translated (centre.x, centre.y));
}
} // namespace zel::ui
