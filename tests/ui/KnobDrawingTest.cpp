#include "ui/ZelLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::Colour track { 0xff26262b };
const juce::Colour accent { 0xffe8b24c };
const juce::Colour pointer { 0xfff3d38a };
const juce::Colour body { 0xff2e2e32 }; // surface brightened by 0.1

constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;

/** Draws one knob with the plug-in's look-and-feel into a transparent image of its own. */
juce::Image drawKnob (int imageWidth, int imageHeight, juce::Rectangle<int> area, float sliderPos)
{
    zel::ui::ZelLookAndFeel lnf;
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    lnf.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          sliderPos, startAngle, endAngle, slider);
    return image;
}

/** The pixel at a distance from the centre along an angle measured clockwise from twelve. */
juce::Colour pixelAlong (const juce::Image& image, juce::Point<float> centre, float angle, float distance)
{
    const auto p = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
    return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
}
} // namespace

// A 212-pixel square: 6 pixels of margin leave a radius of 100 around (106, 106), so the
// proportions below read directly as pixels: track 84..100, glow 76..108, body 72.8,
// pointer 28.8..64.1 from the centre.
TEST (KnobDrawing, PointerArcAndBodyLandWhereTheValuePutsThem)
{
    struct Case
    {
        const char* name;
        float sliderPos;
        float pointerAngle;
        juce::Colour leftOfTrack, rightOfTrack; // nine and three o'clock
    };

    const Case cases[] = {
        { "at the start, the arc is empty and the pointer at the track's start", 0.0f, startAngle, track, track },
        { "in the middle, the pointer is straight up", 0.5f, juce::MathConstants<float>::twoPi, accent, track },
        { "at the end, the arc covers the track", 1.0f, endAngle, accent, accent },
    };

    const juce::Point<float> centre (106.0f, 106.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = drawKnob (212, 212, { 0, 0, 212, 212 }, c.sliderPos);

        EXPECT_EQ (pixelAlong (image, centre, c.pointerAngle, 46.0f), pointer);
        EXPECT_EQ (pixelAlong (image, centre, c.pointerAngle + juce::MathConstants<float>::pi, 46.0f), body);
        EXPECT_EQ (pixelAlong (image, centre, c.pointerAngle + juce::MathConstants<float>::halfPi, 46.0f), body);

        EXPECT_EQ (image.getPixelAt (14, 106), c.leftOfTrack);
        EXPECT_EQ (image.getPixelAt (197, 106), c.rightOfTrack);

        // Nothing is drawn in the open part of the sweep at the bottom, outside the body.
        EXPECT_EQ (image.getPixelAt (106, 195).getAlpha(), 0);
    }
}

TEST (KnobDrawing, GlowSurroundsOnlyTheValueArcAndEndsAtRadiusPlusHalfTheLine)
{
    const auto image = drawKnob (212, 212, { 0, 0, 212, 212 }, 0.5f);

    // 104 pixels out: inside the glow (to 108) on the value's side, bare on the other.
    const auto glow = image.getPixelAt (2, 106);
    EXPECT_NEAR (glow.getAlpha(), 0x40, 2);
    EXPECT_NEAR (glow.getRed(), accent.getRed(), 6);
    EXPECT_NEAR (glow.getGreen(), accent.getGreen(), 6);
    EXPECT_NEAR (glow.getBlue(), accent.getBlue(), 6);

    EXPECT_EQ (image.getPixelAt (209, 106).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (204, 106), track); // the track itself reaches radius 100
}

TEST (KnobDrawing, AreasOfTwelvePixelsOrLessCollapseToTheCentre)
{
    for (const auto area : { juce::Rectangle<int> (50, 50, 12, 12),
                             juce::Rectangle<int> (50, 50, 12, 100),
                             juce::Rectangle<int> (50, 50, 100, 12),
                             juce::Rectangle<int> (50, 50, 3, 3) })
    {
        SCOPED_TRACE (area.toString());
        const auto image = drawKnob (200, 200, area, 0.5f);
        const auto centre = area.toFloat().reduced (6.0f).getCentre();

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) > 2.0f)
                {
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                }
            }
        }
    }
}

TEST (KnobDrawing, NonSquareAreaGivesACircleCentredAndSizedByTheSmallerSide)
{
    // 300 x 150: radius 69 around (150, 75); glow edge at 74.5.
    const auto image = drawKnob (300, 150, { 0, 0, 300, 150 }, 0.5f);

    EXPECT_EQ (image.getPixelAt (150 - 64, 75), accent); // nine o'clock, on the value arc
    EXPECT_EQ (image.getPixelAt (150 + 63, 75), track);  // three o'clock
    EXPECT_EQ (image.getPixelAt (150, 75 + 30), body);

    // A knob stretched to the wider side would reach these.
    EXPECT_EQ (image.getPixelAt (150 - 80, 75).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150 + 80, 75).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, 75 - 60).getAlpha(), 0xff);
}
