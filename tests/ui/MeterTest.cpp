#include "ui/MeterComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using zel::ui::MeterComponent;

namespace
{
const juce::Colour trough { 0xff26262b };
const juce::Colour teal { 0xff37b9a8 };
const juce::Colour gold { 0xffe8b24c };
const juce::Colour red { 0xffff5c4d };

// 500 pixels of bar area, so the filled height reads the level to 1/500.
constexpr int barAreaHeight = 500;

/** A meter on taps of its own, stepped tick by tick and read back from its pixels. */
struct MeterProbe
{
    MeterProbe (MeterComponent::Source s, int width, int height)
        : source (s), meter (levels, s, s == MeterComponent::Source::input ? "IN" : "OUT")
    {
        meter.setBounds (0, 0, width, height);
    }

    explicit MeterProbe (MeterComponent::Source s) : MeterProbe (s, 20, barAreaHeight + 4 + 15) {}

    /** One timer tick with the tap at a peak; the other tap holds a different level, so a meter
        reading the wrong one shows it. */
    void tick (float peak)
    {
        const auto isInput = source == MeterComponent::Source::input;
        (isInput ? levels.inputPeak : levels.outputPeak).store (peak, std::memory_order_relaxed);
        (isInput ? levels.outputPeak : levels.inputPeak).store (0.25f, std::memory_order_relaxed);
        static_cast<juce::Timer&> (meter).timerCallback();
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, meter.getWidth()), juce::jmax (1, meter.getHeight()),
                           true, juce::SoftwareImageType());
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    juce::Colour sourceColour() const { return source == MeterComponent::Source::input ? teal : gold; }

    MeterComponent::Source source;
    MeterLevels levels;
    MeterComponent meter;
};

/** The filled fraction of the bar, read down its middle column: each pixel counts by how far it
    has gone from the trough towards the bar's colour, so the anti-aliased top edge counts too. */
float filledFraction (const juce::Image& image, juce::Colour bar)
{
    const auto x = image.getWidth() / 2;
    float filled = 0.0f;

    for (int y = 2; y < 2 + barAreaHeight; ++y)
    {
        const auto c = image.getPixelAt (x, y);
        const auto share = [] (juce::uint8 value, juce::uint8 from, juce::uint8 to) {
            return to == from ? 0.0f : ((float) value - (float) from) / ((float) to - (float) from);
        };
        // The channel that differs most between trough and bar measures the blend best.
        const auto dr = std::abs ((int) bar.getRed() - (int) trough.getRed());
        const auto dg = std::abs ((int) bar.getGreen() - (int) trough.getGreen());
        const auto db = std::abs ((int) bar.getBlue() - (int) trough.getBlue());
        const auto s = dr >= dg && dr >= db ? share (c.getRed(), trough.getRed(), bar.getRed())
                     : dg >= db             ? share (c.getGreen(), trough.getGreen(), bar.getGreen())
                                            : share (c.getBlue(), trough.getBlue(), bar.getBlue());
        filled += juce::jlimit (0.0f, 1.0f, s);
    }

    return filled / (float) barAreaHeight;
}

bool containsColour (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}
} // namespace

TEST (Meter, BallisticsOnTheSixtyDecibelScale)
{
    enum Shade
    {
        sourceColour,
        redColour
    };
    struct Step
    {
        float peak;
        float level;
        Shade shade;
    };
    struct Case
    {
        const char* name;
        MeterComponent::Source source;
        std::vector<Step> steps;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto in = MeterComponent::Source::input;
    const auto out = MeterComponent::Source::output;

    const Case cases[] = {
        { "silence after full scale closes a fifth of the gap per tick", in, { { 1.0f, 1.0f, redColour }, { 0.0f, 0.8f, sourceColour }, { 0.0f, 0.64f, sourceColour }, { 0.0f, 0.512f, sourceColour }, { 0.0f, 0.4096f, sourceColour } } },
        { "full scale then silence is red for that tick only", out, { { 1.0f, 1.0f, redColour }, { 0.0f, 0.8f, sourceColour } } },
        { "a peak above full scale fills the bar at once", out, { { 1.7f, 1.0f, redColour }, { 1.0f, 1.0f, redColour } } },
        { "-60 dBFS and below leave the bar empty", in, { { 0.001f, 0.0f, sourceColour }, { 0.0001f, 0.0f, sourceColour } } },
        { "negative and NaN readings count as silence", in, { { 1.0f, 1.0f, redColour }, { -1.0f, 0.8f, sourceColour }, { nan, 0.64f, sourceColour } } },
        { "steady -6 dBFS settles at 0.9 in the source colour", out, { { 0.501f, 0.9f, sourceColour }, { 0.501f, 0.9f, sourceColour }, { 0.501f, 0.9f, sourceColour } } },
        { "steady -4 dBFS settles at 0.9333 and shows red", in, { { 0.631f, 0.9333f, redColour }, { 0.631f, 0.9333f, redColour }, { 0.631f, 0.9333f, redColour } } },
        { "the rise is instant, even in the middle of a fall", in, { { 1.0f, 1.0f, redColour }, { 0.0f, 0.8f, sourceColour }, { 0.501f, 0.9f, sourceColour } } },
        { "the colour follows the shown level, not the newest reading", in, { { 1.0f, 1.0f, redColour }, { 0.501f, 0.98f, redColour }, { 0.501f, 0.964f, redColour }, { 0.501f, 0.9512f, redColour }, { 0.501f, 0.941f, redColour }, { 0.501f, 0.9328f, redColour }, { 0.501f, 0.9262f, redColour }, { 0.501f, 0.921f, redColour }, { 0.501f, 0.9168f, sourceColour } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterProbe probe (c.source);

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE ("tick " + std::to_string (i + 1));
            const auto& step = c.steps[i];
            probe.tick (step.peak);

            const auto image = probe.paint();
            const auto colour = step.shade == redColour ? red : probe.sourceColour();
            EXPECT_NEAR (filledFraction (image, colour), step.level, 0.003f);

            // The bottom of the bar shows its colour; an empty bar shows the trough.
            EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 1 + barAreaHeight), step.level > 0.0f ? colour : trough);
        }
    }
}

TEST (Meter, RedStartsJustAboveTheThresholdNotAtIt)
{
    // The tap that lands exactly on 0.92 of the scale, and the next one up, found with the
    // meter's own single-precision mapping.
    const auto levelOf = [] (float v) { return (20.0f * std::log10 (v) + 60.0f) / 60.0f; };
    auto atThreshold = 0.5754f;

    while (levelOf (atThreshold) < 0.92f)
        atThreshold = std::nextafter (atThreshold, 1.0f);

    ASSERT_EQ (levelOf (atThreshold), 0.92f) << "no tap maps exactly onto the threshold";

    auto above = atThreshold;

    while (levelOf (above) <= 0.92f)
        above = std::nextafter (above, 1.0f);

    struct Case
    {
        float peak;
        bool red;
    };

    for (const auto& c : { Case { atThreshold, false }, Case { above, true } })
    {
        MeterProbe probe (MeterComponent::Source::output);
        probe.tick (c.peak);
        EXPECT_EQ (probe.paint().getPixelAt (10, 1 + barAreaHeight), c.red ? red : gold) << c.peak;
    }
}

TEST (Meter, LabelStripAndBarAreaAtSmallSizes)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool barVisible;
    };
    const Case cases[] = {
        { "normal: bar above a 15-pixel label strip", 40, 100, true },
        { "lower than 15 pixels: all label, no bar", 40, 14, false },
        { "4 pixels wide: a bar of zero width", 4, 100, false },
        { "nothing at all", 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterProbe probe (MeterComponent::Source::input, c.width, c.height);
        probe.tick (0.501f); // 0.9 of the scale: both trough and bar show
        const auto image = probe.paint();

        EXPECT_EQ (containsColour (image, trough), c.barVisible);
        EXPECT_EQ (containsColour (image, teal), c.barVisible);

        if (c.barVisible)
        {
            // The bar area is inset by 2 and ends 2 above the label strip; the label draws in
            // the strip and nowhere else.
            const auto labelTop = c.height - 15;
            int labelPixels = 0;

            for (int y = 0; y < c.height; ++y)
            {
                for (int x = 0; x < c.width; ++x)
                {
                    const auto pixel = image.getPixelAt (x, y);
                    const auto inBarArea = x >= 2 && x < c.width - 2 && y >= 2 && y < labelTop - 2;

                    if (y >= labelTop)
                    {
                        labelPixels += pixel.getAlpha() > 0 ? 1 : 0;
                    }
                    else if (! inBarArea)
                    {
                        ASSERT_EQ (pixel.getAlpha(), 0) << x << ", " << y;
                    }
                }
            }

            EXPECT_GT (labelPixels, 10);
        }
    }
}
