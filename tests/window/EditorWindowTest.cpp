#include "plugin/ParameterIds.h"
#include "tests/support/HostedPlugin.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/VirtualXServer.h"
#include "tests/support/WrapperOwnedEditor.h"

#include <gtest/gtest.h>

#include <cmath>

// The built bundle, loaded as a JUCE-based DAW loads it, shows its editor in a real top-level
// window on a private X server; the screen is read back with ImageMagick and clicked with xdotool,
// the same way a user's pointer would.
namespace
{
const juce::Colour background { 0xff0c0c0e };
const juce::Colour text { 0xffeceae6 };
const juce::Colour accent { 0xffe8b24c };
const juce::Colour teal { 0xff37b9a8 };

const juce::Rectangle<int> bypassBounds { 574, 30, 84, 32 };

/** Runs a command to its end; returns its exit code, or -1 when it could not start. */
int run (const juce::StringArray& command, int timeoutMs = 20000)
{
    juce::ChildProcess process;

    if (! process.start (command, 0))
        return -1;

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return -1;
    }

    return (int) process.getExitCode();
}

/** The whole screen, as ImageMagick sees it, cropped to an area. */
juce::Image screenshot (juce::Rectangle<int> area)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zel-mulvo-screen", ".png");

    if (run ({ "import", "-window", "root", file.getFullPathName() }) != 0)
    {
        ADD_FAILURE() << "import (ImageMagick) failed";
        return {};
    }

    const auto screen = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return screen.isValid() ? screen.getClippedImage (area).createCopy() : juce::Image();
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& matches)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += matches (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

bool isGold (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 120 && c.getBlue() < 110; }

/** Plays a few seconds of 50 Hz hum through the plug-in so that both meters have levels to show. */
void playHum (juce::AudioPluginInstance& plugin)
{
    constexpr int blockSize = 512;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;

    plugin.prepareToPlay (48000.0, blockSize);

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = 0.5f * (float) std::sin (phase);
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
            phase += juce::MathConstants<double>::twoPi * 50.0 / 48000.0;
        }

        plugin.processBlock (buffer, midi);
    }
}

/** A plain top-level window holding the hosted editor, as a DAW's plug-in window does. */
struct PluginWindow : juce::Component
{
    explicit PluginWindow (juce::AudioProcessorEditor& editor)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (40, 40, editor.getWidth(), editor.getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

TEST (EditorWindow, ShowsTheDesignedWindowAndARealClickOnBypassReachesTheHost)
{
    auto& server = VirtualXServer::forThisProcess();
    ASSERT_TRUE (server.isRunning()) << server.failure();

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    playHum (*plugin);

    juce::AudioProcessorParameter* bypass = nullptr;

    for (auto* p : plugin->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p); hosted != nullptr && hosted->getParameterID() == vst3IdFor (Params::ids::bypass))
            bypass = p;

    ASSERT_NE (bypass, nullptr);
    ASSERT_LT (bypass->getValue(), 0.5f);

    WrapperOwnedEditor<> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 680);
    EXPECT_EQ (editor->getHeight(), 400);

    auto window = std::make_unique<PluginWindow> (*editor);
    const auto onScreen = window->getScreenBounds();
    const auto local = onScreen.withZeroOrigin();

    // The plug-in paints into its own X window inside ours; wait until the screen shows it.
    juce::Image shot;
    const auto painted = runMessageLoopUntil ([&] {
        runMessageLoopFor (200);
        shot = screenshot (onScreen);
        return shot.isValid() && shot.getPixelAt (3, 3) == background
            && countPixels (shot, { 20, 28, 360, 30 }, [] (juce::Colour c) { return c == text; }) > 20;
    },
                                              15000);
    ASSERT_TRUE (painted) << "the editor never appeared on screen";

    const auto picture = juce::File (ZEL_SCREENSHOT_FILE);
    picture.deleteFile();
    {
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }

    // What a user sees: the title, four drawn knobs, the idle bypass switch and both meters.
    EXPECT_GT (countPixels (shot, { 20, 16, 60, 14 }, [] (juce::Colour c) { return c == accent; }), 5);

    for (const auto x : { 26, 166, 306, 446 })
        EXPECT_GT (countPixels (shot, { x, 88, 124, 286 }, [] (juce::Colour c) { return c == accent; }), 100) << x;

    EXPECT_FALSE (isGold (shot.getPixelAt (bypassBounds.getX() + 6, bypassBounds.getCentreY())));
    EXPECT_GT (countPixels (shot, { 596, 90, 24, 282 }, [] (juce::Colour c) { return c == teal; }), 500);
    EXPECT_GT (countPixels (shot, { 628, 90, 24, 282 }, [] (juce::Colour c) { return c == accent; }), 100);
    EXPECT_TRUE (local.contains (bypassBounds));

    // Clicks with the X server's own pointer, on the middle of the bypass switch.
    const auto target = onScreen.getPosition() + bypassBounds.getCentre();
    const auto click = [&] {
        // Move first and let both JUCEs see the pointer arrive, then press and release.
        if (run ({ "xdotool", "mousemove", juce::String (target.x), juce::String (target.y) }) != 0)
            return false;

        runMessageLoopFor (200);
        return run ({ "xdotool", "click", "1" }) == 0;
    };

    ASSERT_TRUE (click()) << "xdotool failed";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return bypass->getValue() > 0.5f; }, 5000));

    runMessageLoopFor (300);
    const auto engaged = screenshot (onScreen);
    EXPECT_TRUE (isGold (engaged.getPixelAt (bypassBounds.getX() + 6, bypassBounds.getCentreY())));

    ASSERT_TRUE (click());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return bypass->getValue() < 0.5f; }, 5000));

    window.reset();
    editor.reset();
}
