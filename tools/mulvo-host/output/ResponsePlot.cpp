/*
 * Picks the frequencies at which a response should be measured, and draws the measured curve into
 * an image. The two halves share the plot's width and margins, so the measured points match the
 * pixel columns they are drawn in. Drawing first derives the decibel range from the gains, then
 * paints from back to front: background, grid, markers, curve, frame and titles. Axes holds the
 * mapping from hertz and decibels to pixels that all the plotted layers use.
 */
#include "output/ResponsePlot.h"
#include "output/PlotStyle.h"

#include <algorithm>

namespace zel::host
{
namespace
{
constexpr int marginLeft = 64, marginRight = 28, marginTop = 64, marginBottom = 44;
// Measured points per pixel column, not pixels per point; raising it makes the curve finer and the
// measurement longer.
constexpr int pointsPerPixel = 4;

using namespace PlotStyle;
const auto& curve = blue;
const auto& marker = orange;

juce::String frequencyLabel (double hz)
{
    return hz >= 1000.0 ? juce::String (hz / 1000.0) + "k" : juce::String (hz);
}

// Maps values to pixels inside the plot area. The decibel range must not be empty, since y divides
// by it.
struct Axes
{
    juce::Rectangle<float> area;
    double topDb, bottomDb;

    // Equal ratios take equal widths: 200 Hz is one of the three decades from 20 Hz to 20 kHz, so
    // it lies a third of the way across. The frequency must be above zero for the logarithm, and
    // the result is not limited to the area.
    float x (double hz) const
    {
        const auto position = std::log (hz / ResponsePlot::lowestFrequency)
                            / std::log (ResponsePlot::highestFrequency / ResponsePlot::lowestFrequency);
        return area.getX() + static_cast<float> (position) * area.getWidth();
    }

    float y (double db) const
    {
        const auto position = (topDb - db) / (topDb - bottomDb);
        // Pixels grow downwards, so topDb maps to the top edge. Gains beyond the range are held at
        // the nearest edge, which keeps a very deep cut on the picture.
        return area.getY() + static_cast<float> (juce::jlimit (0.0, 1.0, position)) * area.getHeight();
    }
};

void drawFrequencyGrid (juce::Graphics& g, const Axes& axes)
{
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    {
        // Stopping at 9 leaves 10 times a decade to the next one, so no line is drawn twice.
        for (int multiple = 1; multiple <= 9; ++multiple)
        {
            const auto hz = decade * multiple;

            if (hz < ResponsePlot::lowestFrequency || hz > ResponsePlot::highestFrequency)
                continue;

            // Steps of 1, 2 and 5 are roughly even on a logarithmic axis, which leaves room for
            // their labels; the other multiples get only a faint line.
            const auto isLabelled = multiple == 1 || multiple == 2 || multiple == 5;
            const auto x = axes.x (hz);
            g.setColour (isLabelled ? majorGrid : minorGrid);
            g.drawVerticalLine (juce::roundToInt (x), axes.area.getY(), axes.area.getBottom());

            if (isLabelled)
            {
                g.setColour (labelText);
                g.setFont (font (12.0f));
                g.drawText (frequencyLabel (hz), juce::Rectangle<float> (x - 30.0f, axes.area.getBottom() + 6.0f, 60.0f, 16.0f),
                            juce::Justification::centredTop);
            }
        }
    }

    g.setColour (labelText);
    g.setFont (font (12.0f));
    g.drawText ("Hz", juce::Rectangle<float> (axes.area.getRight() - 40.0f, axes.area.getBottom() + 22.0f, 40.0f, 16.0f),
                juce::Justification::centredRight);
}

void drawGainGrid (juce::Graphics& g, const Axes& axes)
{
    // The small tolerance keeps the bottom line from being lost to rounding.
    for (auto db = axes.topDb; db >= axes.bottomDb - 0.01; db -= 6.0)
    {
        const auto y = axes.y (db);
        // The 0 dB line, where the level is unchanged, is drawn darker than the others.
        g.setColour (std::abs (db) < 0.01 ? labelText.withAlpha (0.55f) : majorGrid);
        g.drawHorizontalLine (juce::roundToInt (y), axes.area.getX(), axes.area.getRight());

        g.setColour (labelText);
        g.setFont (font (12.0f));
        g.drawText ((db > 0.01 ? "+" : "") + juce::String (juce::roundToInt (db)) + " dB",
                    juce::Rectangle<float> (4.0f, y - 8.0f, static_cast<float> (marginLeft) - 10.0f, 16.0f),
                    juce::Justification::centredRight);
    }
}
} // namespace

std::vector<double> ResponsePlot::frequenciesToMeasure (const std::vector<double>& markers)
{
    // With 908 pixels between the margins this is 3632 steps, and the loop below adds both ends,
    // giving 3633 frequencies.
    const auto columns = (width - marginLeft - marginRight) * pointsPerPixel;
    const auto ratio = highestFrequency / lowestFrequency;
    std::vector<double> result;

    for (int i = 0; i <= columns; ++i)
        result.push_back (lowestFrequency * std::pow (ratio, static_cast<double> (i) / columns));

    // The limits are excluded because the sweep already holds them. A narrow cut could otherwise
    // fall between two sweep points and look shallower than it is.
    for (auto hz : markers)
        if (hz > lowestFrequency && hz < highestFrequency)
            result.push_back (hz);

    // The markers were appended at the end, and the curve is joined in list order, so without
    // sorting it would run back across the plot.
    std::sort (result.begin(), result.end());
    return result;
}

juce::Image ResponsePlot::draw() const
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);

    const auto lowest = gainsInDecibels.empty() ? 0.0 : *std::min_element (gainsInDecibels.begin(), gainsInDecibels.end());
    const auto highest = gainsInDecibels.empty() ? 0.0 : *std::max_element (gainsInDecibels.begin(), gainsInDecibels.end());

    Axes axes;
    axes.area = juce::Rectangle<float> (static_cast<float> (marginLeft), static_cast<float> (marginTop),
                                        static_cast<float> (width - marginLeft - marginRight),
                                        static_cast<float> (height - marginTop - marginBottom));
    // Both limits are multiples of 6, so the grid stepping down from the top lands on 0 dB. At
    // least 3 dB is left above the highest gain or 0 dB, whichever is greater: a peak of 0 gives
    // +6, a peak of 4 gives +12. A lowest gain of -50 gives -54, and the bottom never goes below
    // -120.
    axes.topDb = 6.0 * std::ceil ((juce::jmax (highest, 0.0) + 3.0) / 6.0);
    axes.bottomDb = juce::jmax (-120.0, 6.0 * std::floor ((lowest - 3.0) / 6.0));

    g.setColour (plotArea);
    g.fillRect (axes.area);
    drawFrequencyGrid (g, axes);
    drawGainGrid (g, axes);

    g.setColour (marker.withAlpha (0.8f));

    for (auto hz : markers)
    {
        const float dashes[] = { 4.0f, 4.0f };
        const auto x = axes.x (hz);
        g.drawDashedLine (juce::Line<float> (x, axes.area.getY(), x, axes.area.getBottom()), dashes, 2, 1.0f);
    }

    juce::Path path;

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        // Needs a gain for each frequency, at the same index.
        const juce::Point<float> point (axes.x (frequencies[i]), axes.y (gainsInDecibels[i]));

        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    // The stroke has width, so a curve held at an edge would spill over it without the clip. The
    // clip is lifted again before the titles, which lie outside the plot area.
    g.saveState();
    g.reduceClipRegion (axes.area.toNearestInt());
    g.setColour (curve);
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.restoreState();

    g.setColour (majorGrid);
    g.drawRect (axes.area, 1.0f);

    g.setColour (titleText);
    g.setFont (font (17.0f, true));
    g.drawText (title, juce::Rectangle<int> (marginLeft, 10, width - marginLeft - marginRight, 24), juce::Justification::centredLeft);
    g.setColour (labelText);
    g.setFont (font (13.0f));
    g.drawText (subtitle, juce::Rectangle<int> (marginLeft, 34, width - marginLeft - marginRight, 20), juce::Justification::centredLeft);

    return image;
}
} // namespace zel::host
