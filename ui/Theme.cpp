#include "Theme.h"

namespace zel::ui
{
Theme obsidianTheme()
{
    Theme theme;

    theme.background = juce::Colour (0xff0c0c0e);
    theme.panel = juce::Colour (0xff141417);
    theme.surface = juce::Colour (0xff1a1a1e);
    theme.track = juce::Colour (0xff26262b);
    theme.outline = juce::Colour (0xff34343b);
    theme.accent = juce::Colour (0xffe8b24c);
    theme.accentBright = juce::Colour (0xfff3d38a);
    theme.teal = juce::Colour (0xff37b9a8);
    theme.text = juce::Colour (0xffeceae6);
    theme.textMuted = juce::Colour (0xffa6988a);
    theme.textDim = juce::Colour (0xff6f6357);
    theme.red = juce::Colour (0xffff5c4d);

    theme.knobTrackRatio = 0.16f;
    theme.titleSize = 22.0f;
    theme.labelSize = 12.0f;
    theme.tinySize = 10.0f;

    return theme;
}

Theme& mutableTheme()
{
    static Theme theme = obsidianTheme();
    return theme;
}

juce::Font monoFont (float height)
{
    // The placeholder name lets JUCE pick the platform's monospaced face (DejaVu Sans Mono on a
    // bare Debian machine) rather than tying the look to one font file.
    return juce::Font (juce::FontOptions {}
                           .withName (juce::Font::getDefaultMonospacedFontName())
                           .withHeight (height)
                           .withStyle ("Bold"));
}

juce::Font sansFont (float height, bool bold)
{
    return juce::Font (juce::FontOptions (height, bold ? juce::Font::bold : juce::Font::plain));
}
} // namespace zel::ui
