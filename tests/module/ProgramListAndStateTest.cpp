// The program list and the saved state as a VST3 host reads them from a component.
#include "ComponentInstance.h"
#include "QueryInterface.h"

#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr Vst::ProgramListID programListId = 0x70727374; // the wrapper's 'prst'

// Keeps the low byte of each UTF-16 unit up to the terminating zero, so the result is right for
// ASCII names only, which is what these tests compare.
std::string narrow (const Vst::String128 text)
{
    std::string result;

    for (auto* c = text; *c != 0; ++c)
        result += static_cast<char> (*c);

    return result;
}
} // namespace

TEST_F (ComponentInstance, RootUnitOwnsTheFactoryPresetsList)
{
    auto units = query<Vst::IUnitInfo> (component, Vst::IUnitInfo_iid);
    ASSERT_TRUE (units);

    ASSERT_EQ (units->getUnitCount(), 1);
    Vst::UnitInfo unit {};
    ASSERT_EQ (units->getUnitInfo (0, unit), kResultTrue);
    EXPECT_EQ (unit.id, Vst::kRootUnitId);
    EXPECT_EQ (unit.parentUnitId, Vst::kNoParentUnitId);
    EXPECT_EQ (narrow (unit.name), "Root Unit");
    EXPECT_EQ (unit.programListId, programListId);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultTrue);
    EXPECT_EQ (list.id, programListId);
    EXPECT_EQ (narrow (list.name), "Factory Presets");
    ASSERT_EQ (list.programCount, 5);

    const char* names[] = { "50 Hz (EU)", "60 Hz (US)", "Strong 50 Hz", "Gentle 60 Hz", "Buzz Kill" };

    for (int i = 0; i < 5; ++i)
    {
        Vst::String128 name {};
        ASSERT_EQ (units->getProgramName (programListId, i, name), kResultTrue);
        EXPECT_EQ (narrow (name), names[i]);
    }

    // Programs count from 0, so index 5 is the first one past the end and must be refused.
    Vst::String128 beyond {};
    EXPECT_NE (units->getProgramName (programListId, 5, beyond), kResultTrue);
}

TEST_F (ComponentInstance, StateIsTheParameterTreeThenTheWrappersTrailer)
{
    MemoryStream stream;
    ASSERT_EQ (component->getState (&stream), kResultOk);

    std::vector<unsigned char> state (static_cast<size_t> (stream.getSize()));
    std::memcpy (state.data(), stream.getData(), state.size());

    // Our tree (204 bytes fresh), eight 0 bytes, the wrapper's private tree, its length, the magic.
    const std::string magic = "JUCEPrivateData";
    // With the 15 letters of the magic this asks for more than 235 bytes, which leaves room for a
    // private tree that is not empty and keeps the fixed offsets below inside the vector.
    ASSERT_GT (state.size(), 204u + 8u + 8u + magic.size());
    // Eleven bytes take in the zero after the ten letters, so a longer name that starts the same
    // way fails.
    EXPECT_EQ (std::memcmp (state.data(), "PARAMETERS", 11), 0);
    EXPECT_EQ (std::string (state.end() - static_cast<long> (magic.size()), state.end()), magic);

    std::uint64_t privateSize = 0;
    // Copied rather than read through a pointer, since nothing aligns the length; it sits in the 8
    // bytes just ahead of the magic.
    std::memcpy (&privateSize, state.data() + state.size() - magic.size() - 8, 8);
    EXPECT_EQ (204u + 8u + privateSize + 8u + magic.size(), state.size());

    for (size_t i = 204; i < 212; ++i)
        EXPECT_EQ (state[i], 0) << i;

    const auto privateTree = std::string (state.begin() + 212, state.begin() + 212 + static_cast<long> (privateSize));
    EXPECT_EQ (privateTree.rfind (magic + '\0', 0), 0u);
    // The explicit length 7 keeps the zero after the six letters in the search text; without it a
    // longer name starting with Bypass would match too.
    EXPECT_NE (privateTree.find (std::string ("Bypass\0", 7)), std::string::npos);
}
