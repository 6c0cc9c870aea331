// What a host reads from the module before it creates anything, and the fixed answers of an
// instance, checked through the VST3 interfaces themselves.
#include "Vst3Module.h"

#include <pluginterfaces/base/iplugincompatibility.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace Steinberg
{
// Defines the static iid member of the interface, which queryFactory, createInstance and
// FUnknownPtr read as Interface::iid; the interface header only declares it, so the link needs
// this one definition.
DEF_CLASS_IID (IPluginCompatibility)
namespace Vst
{
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
} // namespace Vst
} // namespace Steinberg

using namespace Steinberg;

namespace
{
const char* const modulePath = ZEL_VST3_MODULE_FILE;

// What one factory class has to report. A class ID has 16 bytes: idHead is the half that differs
// between the classes, and the half they share is compared in the test itself.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    std::array<uint8_t, 8> idHead;
};

// The order is part of the check: entry i is compared with the factory's class i, and other tests
// create the component by index 0 and the compatibility class by index 2.
const ExpectedClass expectedClasses[] = {
    { "Audio Module Class", "Fx", { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB } },
    { "Component Controller Class", "Fx", { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD } },
    { "Plugin Compatibility Class", "", { 0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D } },
};

class ModuleFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use factory()
        // without checking it again.
        ASSERT_NE (module.factory(), nullptr) << modulePath << ": " << module.error();
    }

    // Asks the factory for one of its newer interfaces. The reference that queryInterface adds
    // passes to the returned pointer through owned, which adds none of its own; the result is null
    // when the interface is not offered, so callers assert it first.
    template <typename Interface>
    IPtr<Interface> queryFactory()
    {
        Interface* result = nullptr;
        module.factory()->queryInterface (Interface::iid, reinterpret_cast<void**> (&result));
        return owned (result);
    }

    // Creates a class the way a host does, with the ID read from the factory at that index rather
    // than one written here. The caller checks for null, and initialises and terminates a
    // component itself.
    template <typename Interface>
    IPtr<Interface> createInstance (int classIndex)
    {
        PClassInfo info {};
        module.factory()->getClassInfo (classIndex, &info);
        Interface* result = nullptr;
        module.factory()->createInstance (info.cid, Interface::iid, reinterpret_cast<void**> (&result));
        return owned (result);
    }

    Vst3Module module { modulePath };
};
} // namespace

TEST_F (ModuleFactory, FactoryInfoNamesTheVendorWithUnicodeFlag)
{
    PFactoryInfo info {};
    ASSERT_EQ (module.factory()->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "ZEL Audio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // 16 is PFactoryInfo::kUnicode (1 << 4); the equality also demands that no other flag is set.
    EXPECT_EQ (info.flags, 16);
}

TEST_F (ModuleFactory, ThreeClassesWithTheirCategoriesNamesAndIds)
{
    ASSERT_EQ (module.factory()->countClasses(), 3);
    auto factory2 = queryFactory<IPluginFactory2>();
    ASSERT_TRUE (factory2);

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        PClassInfo2 info {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk);

        EXPECT_STREQ (info.category, expectedClasses[i].category);
        EXPECT_STREQ (info.subCategories, expectedClasses[i].subCategories);
        EXPECT_STREQ (info.name, "ZEL MULVO");
        EXPECT_STREQ (info.vendor, "ZEL Audio");
        EXPECT_STREQ (info.version, "0.1.0");
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.12");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        // With no flag set, the component does not declare itself distributable, that is, able to
        // run apart from its controller.
        EXPECT_EQ (info.classFlags, 0u);

        // Raw bytes in memory order, not the printed form of the ID.
        EXPECT_EQ (std::memcmp (info.cid, expectedClasses[i].idHead.data(), 8), 0);
        EXPECT_EQ (std::memcmp (info.cid + 8, "VovoZmv1", 8), 0);
    }
}

TEST_F (ModuleFactory, WideClassInfoMatchesTheNarrowOne)
{
    auto factory3 = queryFactory<IPluginFactory3>();
    ASSERT_TRUE (factory3);

    PClassInfoW info {};
    ASSERT_EQ (factory3->getClassInfoUnicode (0, &info), kResultOk);

    std::string name;
    // Narrowing each UTF-16 unit to a char loses nothing for the ASCII name expected here.
    for (auto* c = info.name; *c != 0; ++c)
        name += static_cast<char> (*c);

    EXPECT_EQ (name, "ZEL MULVO");
    EXPECT_STREQ (info.subCategories, "Fx");
}

TEST_F (ModuleFactory, CompatibilityClassWritesAnEmptyList)
{
    auto compatibility = createInstance<IPluginCompatibility> (2);
    ASSERT_TRUE (compatibility);

    MemoryStream stream;
    ASSERT_EQ (compatibility->getCompatibilityJSON (&stream), kResultOk);
    // The stream's bytes carry no terminator, so the string is built from their size.
    EXPECT_EQ (std::string (stream.getData(), static_cast<size_t> (stream.getSize())), "[]");
}

TEST_F (ModuleFactory, ComponentHasStereoAudioBusesAndNoEventBuses)
{
    auto component = createInstance<Vst::IComponent> (0);
    ASSERT_TRUE (component);
    // Buses are queried only after initialize, as the VST3 call order asks.
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (component->getBusCount (Vst::kEvent, Vst::kOutput), 0);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);

    for (auto direction : { Vst::kInput, Vst::kOutput })
    {
        Vst::BusInfo bus {};
        ASSERT_EQ (component->getBusInfo (Vst::kAudio, direction, 0, bus), kResultOk);
        EXPECT_EQ (bus.channelCount, 2);
        EXPECT_EQ (bus.busType, Vst::kMain);
    }

    // Queries the same object for its processing side and holds a reference of its own.
    FUnknownPtr<Vst::IAudioProcessor> processor (component);
    ASSERT_TRUE (processor);
    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_EQ (processor->canProcessSampleSize (Vst::kSample64), kResultFalse);
    EXPECT_EQ (processor->getLatencySamples(), 0u);
    // kNoTail is 0: the output ends with the input, so a host need not keep processing through
    // silence.
    EXPECT_EQ (processor->getTailSamples(), Vst::kNoTail);

    component->terminate();
}
