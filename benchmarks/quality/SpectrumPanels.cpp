/*
 * Renders the spectra into one RGB image: a header strip with title and colour legend, then a
 * two-column grid of plots. draw() sizes the image from the panel count and gives each panel its
 * rectangle; drawPanel lays out grid and labels there and calls drawCurve once per spectrum. Grid
 * and curves each compute the mapping from dB and Hz to pixels themselves, so a change to one must
 * be made in the other.
 */
#include "SpectrumPanels.h"

#include "output/PlotStyle.h"

namespace
{
constexpr int panelWidth = 520, panelHeight = 250, columns = 2, headerHeight = 40, margin = 44;

using namespace zel::host::PlotStyle;
// The legend in draw() names these curve colours in words, so a new colour here needs a new word
// there.
const auto& grid = minorGrid;
const auto& cleanColour = grey;
const auto& hummyColour = orange;
const auto& outputColour = blue;

// Joins the bins from fromHz to toHz with straight lines, the frequency axis being linear: with 30
// to 420 Hz, 225 Hz lands halfway across. An empty spectrum draws nothing.
void drawCurve (juce::Graphics& g, const SpectrumPanels& s, const std::vector<double>& db, juce::Rectangle<float> area,
                double topDb, double bottomDb, juce::Colour colour, float thickness)
{
    juce::Path path;
    auto started = false;

    for (size_t b = 0; b < db.size(); ++b)
    {
        const auto hz = static_cast<double> (b) * s.binHz;

        if (hz < s.fromHz || hz > s.toHz)
            continue;

        const auto x = area.getX() + static_cast<float> ((hz - s.fromHz) / (s.toHz - s.fromHz)) * area.getWidth();
        // Clamping keeps the curve inside the plot: a level above topDb runs along the top edge,
        // and minus infinity from an empty bin along the bottom.
        const auto y = area.getY() + static_cast<float> (juce::jlimit (0.0, 1.0, (topDb - db[b]) / (topDb - bottomDb))) * area.getHeight();
        started ? path.lineTo (x, y) : path.startNewSubPath (x, y);
        started = true;
    }

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness));
}

void drawPanel (juce::Graphics& g, const SpectrumPanels& s, const SpectrumPanels::Panel& panel, juce::Rectangle<int> bounds)
{
    // The trimmed strips hold the dB labels (left), the title (top) and the Hz labels (bottom).
    const auto area = bounds.toFloat().withTrimmedLeft (margin).withTrimmedRight (10).withTrimmedTop (24).withTrimmedBottom (28);
    const auto topDb = -20.0, bottomDb = -130.0;
    g.setColour (plotArea);
    g.fillRect (area);
    g.setFont (font (11.0f));

    // Counting up from -130 in twenties, the last line is at -30; the top edge at -20 gets none.
    for (auto db = bottomDb; db <= topDb; db += 20.0)
    {
        const auto y = area.getY() + static_cast<float> ((topDb - db) / (topDb - bottomDb)) * area.getHeight();
        g.setColour (grid);
        g.drawHorizontalLine (juce::roundToInt (y), area.getX(), area.getRight());
        g.setColour (labelText);
        g.drawText (juce::String (juce::roundToInt (db)), juce::Rectangle<float> (area.getX() - margin, y - 7, margin - 4, 14),
                    juce::Justification::centredRight);
    }

    for (auto hz = 50.0; hz <= s.toHz; hz += 50.0)
    {
        const auto x = area.getX() + static_cast<float> ((hz - s.fromHz) / (s.toHz - s.fromHz)) * area.getWidth();
        g.setColour (grid);
        g.drawVerticalLine (juce::roundToInt (x), area.getY(), area.getBottom());
        g.setColour (labelText);
        g.drawText (juce::String (juce::roundToInt (hz)), juce::Rectangle<float> (x - 20, area.getBottom() + 4, 40, 14),
                    juce::Justification::centred);
    }

    // Later curves cover earlier ones, so the hummy input shows only where the others leave it
    // visible, and the output lies on top.
    drawCurve (g, s, s.hummy, area, topDb, bottomDb, hummyColour, 1.0f);
    drawCurve (g, s, s.clean, area, topDb, bottomDb, cleanColour, 1.6f);
    drawCurve (g, s, panel.output, area, topDb, bottomDb, outputColour, 1.0f);
    g.setColour (labelText);
    g.setFont (font (13.0f, true));
    g.drawText (panel.title, bounds.withHeight (22).withTrimmedLeft (margin), juce::Justification::centredLeft);
}
} // namespace

juce::Image SpectrumPanels::draw() const
{
    // Rounds up so that an odd last panel gets its own row: three panels make two rows and an
    // image 540 pixels high. No panels leave just the header.
    const auto rows = (static_cast<int> (panels.size()) + columns - 1) / columns;
    juce::Image image (juce::Image::RGB, columns * panelWidth, headerHeight + rows * panelHeight, true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.setColour (labelText);
    g.setFont (font (15.0f, true));
    g.drawText (title, juce::Rectangle<int> (12, 6, image.getWidth() - 24, 18), juce::Justification::centredLeft);
    g.setFont (font (12.0f));
    g.setColour (cleanColour);
    g.drawText ("grey: clean", juce::Rectangle<int> (12, 22, 120, 16), juce::Justification::centredLeft);
    g.setColour (hummyColour);
    g.drawText ("orange: with hum", juce::Rectangle<int> (130, 22, 140, 16), juce::Justification::centredLeft);
    g.setColour (outputColour);
    g.drawText ("blue: cleaned (dB per bin, Hz)", juce::Rectangle<int> (270, 22, 260, 16), juce::Justification::centredLeft);

    for (size_t i = 0; i < panels.size(); ++i)
    {
        // Fills row by row: index 3 goes to column 1, row 1, at x 520, y 290.
        const auto column = static_cast<int> (i) % columns, row = static_cast<int> (i) / columns;
        drawPanel (g, *this, panels[i], { column * panelWidth, headerHeight + row * panelHeight, panelWidth, panelHeight });
    }

    return image;
}
