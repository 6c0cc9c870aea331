/*
 * Pins the theme's colours and sizes, the two font helpers and the look-and-feel's colour table to
 * literal values, so an accidental change fails with the name or ID of the entry. The expected
 * numbers are written out here instead of being read from the theme, which would make the checks
 * agree with any edit. A deliberate palette change therefore has to be made here too, in both the
 * theme table and the look-and-feel rows.
 */
#include "ui/Theme.h"
#include "ui/ZelLookAndFeel.h"

#include <gtest/gtest.h>

using zel::ui::Theme;

TEST (Palette, EveryFieldHoldsTheObsidianValue)
{
    // Held by reference, because the last check of this test compares its address.
    const auto& theme = zel::ui::mutableTheme();

    struct Colour
    {
        const char* name;
        // A pointer to member lets one row be checked on two Theme objects, the shared one and the
        // one from obsidianTheme.
        juce::Colour Theme::*field;
        juce::uint32 argb;
    };
    const Colour colours[] = {
        { "background", &Theme::background, 0xff0c0c0e },
        { "panel", &Theme::panel, 0xff141417 },
        { "surface", &Theme::surface, 0xff1a1a1e },
        { "track", &Theme::track, 0xff26262b },
        { "outline", &Theme::outline, 0xff34343b },
        { "accent", &Theme::accent, 0xffe8b24c },
        { "accentBright", &Theme::accentBright, 0xfff3d38a },
        { "teal", &Theme::teal, 0xff37b9a8 },
        { "text", &Theme::text, 0xffeceae6 },
        { "textMuted", &Theme::textMuted, 0xffa6988a },
        { "textDim", &Theme::textDim, 0xff6f6357 },
        { "red", &Theme::red, 0xffff5c4d },
    };

    for (const auto& c : colours)
    {
        // This holds only while nothing run earlier in the same process has left the shared theme
        // changed.
        EXPECT_EQ (theme.*c.field, juce::Colour (c.argb)) << c.name;
        EXPECT_EQ (zel::ui::obsidianTheme().*c.field, juce::Colour (c.argb)) << c.name;
    }

    struct Metric
    {
        const char* name;
        float Theme::*field;
        float value;
    };
    const Metric metrics[] = {
        { "knobTrackRatio", &Theme::knobTrackRatio, 0.16f },
        { "titleSize", &Theme::titleSize, 22.0f },
        { "labelSize", &Theme::labelSize, 12.0f },
        { "tinySize", &Theme::tinySize, 10.0f },
    };

    // Exact comparison works because the fields are expected to hold these same float literals,
    // with no arithmetic in between.
    for (const auto& m : metrics)
        EXPECT_EQ (theme.*m.field, m.value) << m.name;

    // Repeated calls must return the same object; with a copy per call, a change made through one
    // reference would not be seen through another.
    EXPECT_EQ (&zel::ui::mutableTheme(), &theme);
}

TEST (Fonts, MonoIsTheBoldMonospacedPlaceholder)
{
    for (const auto height : { 10.0f, 11.0f, 12.0f })
    {
        const auto mono = zel::ui::monoFont (height);

        // Compares the requested name, which is JUCE's placeholder for the platform's monospaced
        // font, so the result does not depend on which fonts are installed.
        EXPECT_EQ (mono.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
        EXPECT_EQ (mono.getTypefaceStyle(), "Bold");
        EXPECT_FLOAT_EQ (mono.getHeight(), height);
    }
}

TEST (Fonts, SansIsTheDefaultFaceBoldOnlyWhenAsked)
{
    const auto title = zel::ui::sansFont (22.0f, true);
    const auto subtitle = zel::ui::sansFont (11.0f, false);

    EXPECT_TRUE (title.isBold());
    EXPECT_FALSE (subtitle.isBold());
    EXPECT_FLOAT_EQ (title.getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (subtitle.getHeight(), 11.0f);
    EXPECT_EQ (title.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (subtitle.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

TEST (Fonts, BothFacesResolveToARealTypefaceOnThisMachine)
{
    // Without an installed font the window would show no text at all.
    for (const auto& font : { zel::ui::monoFont (12.0f), zel::ui::sansFont (22.0f, true) })
    {
        // This makes JUCE look up an actual typeface for the name, which the name checks in the
        // other font tests do not do.
        auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);
        EXPECT_GT (juce::GlyphArrangement::getStringWidth (font, "MULVO"), 0.0f);
    }
}

TEST (LookAndFeel, FourteenColoursComeFromThePaletteTheRestFromTheDarkScheme)
{
    const zel::ui::ZelLookAndFeel lnf;

    struct Row
    {
        int id;
        juce::uint32 argb;
    };
    // Two rows are not opaque: the text box outline is fully transparent, so no frame shows, and
    // the highlighted menu row is the accent e8b24c at alpha 0x40, 64 of 255 or about a quarter.
    const Row rows[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff0c0c0e },
        { juce::Slider::textBoxTextColourId, 0xffeceae6 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Label::textColourId, 0xffeceae6 },
        { juce::ComboBox::backgroundColourId, 0xff0c0c0e },
        { juce::ComboBox::textColourId, 0xffeceae6 },
        { juce::ComboBox::outlineColourId, 0xff34343b },
        { juce::ComboBox::arrowColourId, 0xffe8b24c },
        { juce::PopupMenu::backgroundColourId, 0xff141417 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0x40e8b24c },
        { juce::TextButton::buttonColourId, 0xff141417 },
        { juce::TextButton::buttonOnColourId, 0xffe8b24c },
        { juce::TextButton::textColourOffId, 0xffa6988a },
        { juce::TextButton::textColourOnId, 0xff0c0c0e },
    };

    for (const auto& row : rows)
        EXPECT_EQ (lnf.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;

    // A default LookAndFeel_V4 uses JUCE's dark scheme. Comparing with it, not with literals,
    // keeps the test valid if JUCE adjusts that scheme.
    const juce::LookAndFeel_V4 dark;

    // Each component class declares its colour IDs in an enum of its own, so the casts to int are
    // needed to put them in one list.
    for (const auto id : { (int) juce::Slider::thumbColourId, (int) juce::Label::backgroundColourId,
                           (int) juce::PopupMenu::textColourId, (int) juce::TextEditor::backgroundColourId })
        EXPECT_EQ (lnf.findColour (id), dark.findColour (id)) << std::hex << id;
}

TEST (LookAndFeel, ControlsUnderItTakeThePaletteWithoutFurtherCalls)
{
    zel::ui::ZelLookAndFeel lnf;
    juce::Component parent;
    juce::ComboBox box;
    juce::TextButton button ("BYPASS");
    parent.addAndMakeVisible (box);
    parent.addAndMakeVisible (button);
    // Set on the parent only: the children have no look-and-feel of their own, so findColour
    // reaches this one through the parent.
    parent.setLookAndFeel (&lnf);

    EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff34343b));
    EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffe8b24c));
    // A combo box can be asked for a popup menu's colour, since an ID not set on the component
    // itself is looked up in the look-and-feel.
    EXPECT_EQ (box.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff141417));

    parent.setLookAndFeel (nullptr);
}
