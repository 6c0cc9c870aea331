// What getStateInformation writes and what setStateInformation makes of every kind of blob.
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/DocumentedBlob.h"
#include "tests/support/JuceTreeBytes.h"
#include "tests/support/ProcessorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace
{
using namespace ProcessorState;
using Values = ParameterValues;

// The five numbers stand in the order freq, harmonics, depth, q, bypass, as in every other Values
// list here.
const Values defaults { 50.0, 4.0, 24.0, 20.0, 0.0 };

// Uses EXPECT rather than ASSERT, so one failed load reports each parameter that is off. The small
// tolerance allows for decimals such as 49.8 that have no exact binary form.
void expectValues (MulvoProcessor& p, const Values& expected)
{
    const auto actual = valuesOf (p);
    EXPECT_NEAR (actual.freq, expected.freq, 1e-4);
    EXPECT_NEAR (actual.harmonics, expected.harmonics, 1e-4);
    EXPECT_NEAR (actual.depth, expected.depth, 1e-4);
    EXPECT_NEAR (actual.q, expected.q, 1e-4);
    EXPECT_NEAR (actual.bypass, expected.bypass, 1e-4);
}

/** Where the given text first starts inside the blob. */
size_t offsetOf (const Bytes& blob, const std::string& text)
{
    // When the text is missing, std::search returns the end and the result is blob.size(). A
    // pattern must therefore follow the blob's layout exactly, or the cuts built on it land in the
    // wrong place.
    const auto at = std::search (blob.begin(), blob.end(), text.begin(), text.end());
    return static_cast<size_t> (at - blob.begin());
}

// Takes the blob by value, so the caller's full copy stays whole for the next case. The length
// must not exceed the blob's, because resize would then append zeros instead of cutting.
Bytes cutAt (Bytes blob, size_t length)
{
    blob.resize (length);
    return blob;
}

// Differs from both the saved values and the defaults in all five fields, so a value kept through
// a load can't be mistaken for one that was loaded or reset. Keep it so when changing numbers.
const Values heldBefore { 60.0, 2.0, 10.0, 30.0, 1.0 }; // what the instance holds before a load
const Values saved { 55.5, 6.0, 33.5, 12.5, 0.0 };      // what the blobs carry
} // namespace

//==============================================================================
TEST (StatePersistence, FreshInstanceSavesTheDocumented204Bytes)
{
    MulvoProcessor processor;
    const auto blob = save (processor);

    // Stops here on a wrong size, before the comparison of the bytes themselves.
    ASSERT_EQ (blob.size(), 204u);
    EXPECT_EQ (blob, documentedBlob (defaults));
}

TEST (StatePersistence, SavingReplacesWhatTheBlockHeld)
{
    MulvoProcessor processor;
    // Starts with 1000 zero bytes: appending would give 1204 and writing over the front would
    // leave 1000, so only a real replacement ends at 204.
    juce::MemoryBlock block (1000, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block.getSize(), 204u);
}

TEST (StatePersistence, LoadBringsBackAllFiveAndTheProgramTheStateWasSavedOn)
{
    MulvoProcessor processor;
    setValues (processor, saved);
    const auto blob = save (processor);
    EXPECT_EQ (blob, documentedBlob (valuesOf (processor)));

    // Moves both the program and the values away from the saved state, so that program 0 at the
    // end must come from the blob and not from the instance having stayed there.
    processor.setCurrentProgram (3);
    setValues (processor, heldBefore);
    load (processor, blob);

    expectValues (processor, saved);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (StatePersistence, AProgramOtherThanTheFirstTravelsWithTheState)
{
    // What program 4 sets by itself. The edited values differ from it in freq, harmonics, depth
    // and q, which shows whether a load brought back the user's values or reapplied the program.
    const Values buzzKill { 50.0, 8.0, 44.0, 32.0, 0.0 };
    const Values edited { 49.8, 6.0, 40.0, 28.0, 0.0 };

    MulvoProcessor source;
    source.setCurrentProgram (4);
    setValues (source, edited); // knobs turned after choosing the program leave the selection alone
    const auto blob = save (source);

    auto expectedTree = treeOf (documentedBlob (valuesOf (source)));
    // The program is a property of the root, next to the parameter children. The expected bytes
    // are the documented ones with just this property added.
    expectedTree.setProperty ("program", 4, nullptr);
    EXPECT_EQ (blob, bytesOf (expectedTree));

    MulvoProcessor restored;
    load (restored, blob);
    expectValues (restored, edited);
    EXPECT_EQ (restored.getCurrentProgram(), 4);

    // Hosts select the remembered program again after the load when they reopen a project; the
    // plug-in wrapper passes that on only when it differs from the current one, so the values
    // the user saved stay. Saving again gives the same bytes.
    EXPECT_EQ (save (restored), blob);

    // Selecting it at any other time still applies it.
    source.setCurrentProgram (4);
    // Program 4 was already the current one on this instance, yet selecting it again must
    // overwrite the edits: freq goes from 49.8 back to 50, harmonics from 6 to 8.
    expectValues (source, buzzKill);
}

TEST (StatePersistence, ARecordedProgramThatNamesNoProgramLoadsAsTheFirst)
{
    // Several of these would turn into a valid index if simply converted to int: 2.5 gives 2, the
    // text "4" gives 4 and true gives 1. The load has to look at the kind of value as well as its
    // range, which ends at 4.
    const std::pair<const char*, juce::var> cases[] = {
        { "past the list", 5 },
        { "negative", -1 },
        { "fractional", 2.5 },
        { "not a number", std::nan ("") },
        { "too large for an int", static_cast<juce::int64> (1) << 40 },
        { "text", "4" },
        { "a switch", true },
    };

    for (const auto& [what, value] : cases)
    {
        SCOPED_TRACE (what);
        auto tree = treeOf (documentedBlob (saved));
        tree.setProperty ("program", value, nullptr);

        MulvoProcessor processor;
        // Begins on program 3, so a load that merely ignored the bad entry would leave 3 and fail.
        processor.setCurrentProgram (3);
        setValues (processor, heldBefore);
        load (processor, bytesOf (tree));

        expectValues (processor, saved);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        // The rejected entry must not linger in the tree either: the next save is byte for byte
        // the documented blob.
        EXPECT_EQ (save (processor), documentedBlob (saved));
    }
}

//==============================================================================
TEST (StatePersistence, EveryKindOfBlobEndsInItsDocumentedOutcome)
{
    const auto full = documentedBlob (saved);
    // The length 18 is passed because the text holds zero bytes, at which a plain C string would
    // end. The literal is split before "freq" because f is a hex digit and would otherwise be read
    // as part of \x05.
    const auto freqChild = offsetOf (full, std::string ("PARAM\0\x01\x02id\0\x01\x06\x05"
                                                        "freq",
                                                        18));
    // Adding the pattern's 14 bytes gives the first byte of freq's eight-byte double. From there,
    // +4 cuts the number in half, and -7 cuts the name after "va".
    const auto freqValue = offsetOf (full, std::string ("freq\0value\0\x01\x09\x04", 14)) + 14;

    // A ValueTree's type is fixed when it is made, so renaming the root means building a new one
    // and copying properties and children across.
    auto withRoot = [] (const juce::String& type, const Bytes& blob) {
        auto tree = treeOf (blob);
        juce::ValueTree renamed { juce::Identifier (type) };
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        return bytesOf (renamed);
    };

    // Edits the tree and writes it out anew, so counts and lengths in the bytes stay consistent.
    // The child refers to the same node as the tree's own, which is why changing it changes what
    // is written.
    auto editChild = [] (const Bytes& blob, const char* id, const std::function<void (juce::ValueTree&)>& edit) {
        auto tree = treeOf (blob);
        auto child = tree.getChildWithProperty ("id", id);
        edit (child);
        return bytesOf (tree);
    };

    struct Case
    {
        const char* what;
        Bytes blob;
        Values expected;
    };

    // A missing child keeps what the instance held, while a child without a usable number takes
    // the default. Numbers outside the range go to its nearest end, 45 or 65 for freq. In the
    // blob, depth and bypass come before freq, and harmonics and q after it, so a cut near freq
    // still loads the first two and keeps the last two.
    const Case cases[] = {
        { "no bytes", {}, heldBefore },
        { "a first byte of 0 (an empty root type)", [&] { auto b = full; b[0] = 0; return b; }(), heldBefore },
        { "the whole blob", full, saved },
        { "cut after the root type", cutAt (full, 11), heldBefore },
        { "cut where the freq child begins",
          cutAt (full, freqChild),
          { heldBefore.freq, heldBefore.harmonics, saved.depth, heldBefore.q, saved.bypass } },
        { "cut inside freq's value: the missing bytes read as zero, snapped to 45",
          cutAt (full, freqValue + 4),
          { 45.0, heldBefore.harmonics, saved.depth, heldBefore.q, saved.bypass } },
        { "cut inside the name \"value\": freq has no value and takes its default",
          cutAt (full, freqValue - 7),
          { 50.0, heldBefore.harmonics, saved.depth, heldBefore.q, saved.bypass } },
        { "a foreign root type", withRoot ("SomeoneElsesState", full), saved },
        { "freq without \"value\"",
          editChild (full, Params::ids::freq, [] (auto& c) { c.removeProperty ("value", nullptr); }),
          { 50.0, saved.harmonics, saved.depth, saved.q, saved.bypass } },
        { "no q child",
          editChild (full, Params::ids::q, [] (auto& c) { c.getParent().removeChild (c, nullptr); }),
          { saved.freq, saved.harmonics, saved.depth, heldBefore.q, saved.bypass } },
        { "freq 100, above its range",
          editChild (full, Params::ids::freq, [] (auto& c) { c.setProperty ("value", 100.0, nullptr); }),
          { 65.0, saved.harmonics, saved.depth, saved.q, saved.bypass } },
        { "depth -7, below its range",
          editChild (full, Params::ids::depth, [] (auto& c) { c.setProperty ("value", -7.0, nullptr); }),
          { saved.freq, saved.harmonics, 3.0, saved.q, saved.bypass } },
        { "freq between two steps",
          editChild (full, Params::ids::freq, [] (auto& c) { c.setProperty ("value", 55.54, nullptr); }),
          { 55.5, saved.harmonics, saved.depth, saved.q, saved.bypass } },
        { "values held as text and as whole numbers",
          editChild (editChild (full, Params::ids::freq, [] (auto& c) { c.setProperty ("value", "61.5", nullptr); }),
                     Params::ids::harmonics, [] (auto& c) { c.setProperty ("value", 7, nullptr); }),
          { 61.5, 7.0, saved.depth, saved.q, saved.bypass } },
        { "freq not a number: taken as missing",
          editChild (full, Params::ids::freq, [] (auto& c) { c.setProperty ("value", std::nan (""), nullptr); }),
          { 50.0, saved.harmonics, saved.depth, saved.q, saved.bypass } },
        { "q as the text \"nan\": taken as missing",
          editChild (full, Params::ids::q, [] (auto& c) { c.setProperty ("value", "nan", nullptr); }),
          { saved.freq, saved.harmonics, saved.depth, 20.0, saved.bypass } },
        { "the bypass child's id is a NaN double: it names nothing",
          editChild (full, Params::ids::bypass, [] (auto& c) { c.setProperty ("id", std::nan (""), nullptr); }),
          { saved.freq, saved.harmonics, saved.depth, saved.q, heldBefore.bypass } },
        { "the last child claims two billion properties",
          [&] { auto b = full; const auto at = offsetOf (full, std::string ("PARAM\0\x01\x02id\0\x01\x03\x05q", 15)) + 6;
                // A count is stored as a length byte followed by that many bytes, lowest first.
                // The length becomes 4 and the count ff ff ff 7f, which is 2147483647 instead of
                // 2. The reader must stop when the data ends, with the two real properties already
                // read. The next case does the same to the root's number of children.
                b[at] = 4; b[at + 1] = 0xff; b.insert (b.begin() + static_cast<std::ptrdiff_t> (at) + 2, { 0xff, 0xff, 0x7f }); return b; }(), saved },
        { "a root that claims two billion children",
          [&] { auto b = full; b[13] = 0xff; b.insert (b.begin() + 14, { 0xff, 0xff, 0x7f }); b[12] = 4; return b; }(), saved },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a new instance, so no outcome depends on the load before it.
        MulvoProcessor processor;
        setValues (processor, heldBefore);
        load (processor, c.blob);
        expectValues (processor, c.expected);
    }
}

TEST (StatePersistence, WhatTheLoadedTreeHeldBeyondTheParametersIsSavedAgain)
{
    auto tree = treeOf (documentedBlob (saved));
    juce::ValueTree stranger { "PARAM" };
    stranger.setProperty ("id", "tilt", nullptr).setProperty ("value", 3.0, nullptr);
    tree.appendChild (stranger, nullptr);
    // Covers an extra property on a known parameter, besides the unknown child and the foreign
    // root type.
    tree.getChild (0).setProperty ("note", "kept", nullptr);
    juce::ValueTree renamed { "SomeoneElsesState" };
    renamed.copyPropertiesAndChildrenFrom (tree, nullptr);

    MulvoProcessor processor;
    load (processor, bytesOf (renamed));
    expectValues (processor, saved);

    const auto resaved = treeOf (save (processor));
    EXPECT_TRUE (resaved.hasType ("SomeoneElsesState"));
    // The five parameters and the unknown "tilt" child.
    EXPECT_EQ (resaved.getNumChildren(), 6);
    EXPECT_EQ (resaved.getChildWithProperty ("id", "tilt")["value"], juce::var (3.0));
    EXPECT_EQ (resaved.getChild (0)["note"], juce::var ("kept"));
}

TEST (StatePersistence, AParameterTheBlobLacksKeepsItsValueThroughTheNextSave)
{
    auto tree = treeOf (documentedBlob (saved));
    tree.removeChild (tree.getChildWithProperty ("id", Params::ids::q), nullptr);

    MulvoProcessor processor;
    setValues (processor, heldBefore);
    load (processor, bytesOf (tree));
    EXPECT_NEAR (valuesOf (processor).q, heldBefore.q, 1e-4);

    // The next save names q again, with its value, so that reopening it does not reset q.
    const auto resaved = save (processor);
    // The loaded tree had four children; q must have been added back by the time of the save.
    EXPECT_EQ (treeOf (resaved).getNumChildren(), 5);

    MulvoProcessor reopened;
    load (reopened, resaved);
    // A new instance starts with q at 20, so the 30 expected here can only have come from the
    // resaved blob.
    expectValues (reopened, { saved.freq, saved.harmonics, saved.depth, heldBefore.q, saved.bypass });
}

TEST (StatePersistence, ALoadedStateSavesTheSameBytesWhateverTheParametersHeldBefore)
{
    // Each blob loaded where every parameter already holds what the blob leads to, and where none
    // does; then saved, and loaded and saved again by a fresh instance.
    const auto withFreq = [] (const juce::var& value) {
        auto tree = treeOf (documentedBlob (saved));
        auto freq = tree.getChildWithProperty ("id", Params::ids::freq);
        // An empty value, as in withFreq ({}), asks for a freq child without the property.
        if (value.isVoid())
            freq.removeProperty ("value", nullptr);
        else
            freq.setProperty ("value", value, nullptr);

        return bytesOf (tree);
    };

    const struct
    {
        const char* what;
        Bytes blob;
        double freq;
    } cases[] = {
        { "freq between two steps", withFreq (55.54), 55.5 },
        { "freq above its range", withFreq (100.0), 65.0 },
        { "freq without \"value\"", withFreq ({}), 50.0 },
        { "freq as text", withFreq ("61.5"), 61.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The values the load leads to, which are also what the first instance holds beforehand.
        const Values takes { c.freq, saved.harmonics, saved.depth, saved.q, saved.bypass };
        MulvoProcessor alreadyThere, elsewhere;
        // With the blob's 55.54, this instance already stands at 55.5 and its freq doesn't move,
        // while the other goes from 60 to 55.5. Both must save alike, so the result can't depend
        // on a parameter change being noticed.
        setValues (alreadyThere, takes);
        setValues (elsewhere, heldBefore);
        // Written into their trees, as the tree's timer or a host's save would have by now.
        save (alreadyThere);
        save (elsewhere);
        load (alreadyThere, c.blob);
        load (elsewhere, c.blob);
        expectValues (alreadyThere, takes);

        const auto resaved = save (alreadyThere);
        EXPECT_EQ (save (elsewhere), resaved);

        MulvoProcessor fresh;
        load (fresh, resaved);
        // Loading the resaved bytes and saving once more must change nothing.
        EXPECT_EQ (save (fresh), resaved);
    }
}

TEST (StatePersistence, ABlobOfNonNumbersNeverReachesTheAudio)
{
    auto tree = treeOf (documentedBlob (saved));

    // Copying each child in the loop is enough, since a ValueTree is a handle to a shared node.
    for (auto child : tree)
        child.setProperty ("value", std::nan (""), nullptr);

    MulvoProcessor processor;
    load (processor, bytesOf (tree));
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // A full-scale sine on the left and a constant level on the right, so the output is
        // computed from a moving and a still signal.
        buffer.setSample (0, i, std::sin (0.05f * static_cast<float> (i)));
        buffer.setSample (1, i, 0.5f);
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // Stops at the first sample that isn't finite and names its channel and index, rather than
    // reporting up to 1024 failures.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << ch << ", " << i;

    // The children are present but hold no number, so each parameter takes its default.
    expectValues (processor, defaults);
}
