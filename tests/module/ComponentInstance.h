#pragma once

#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

/** A component of the built module, made and initialised as a host makes it (no host context). */
class ComponentInstance : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (module.factory(), nullptr) << module.error();
        component = makeComponent();
        ASSERT_TRUE (component);
    }

    void TearDown() override
    {
        if (component)
            component->terminate();
    }

    /** Another initialised component of the same module; the caller terminates it. */
    Steinberg::IPtr<Steinberg::Vst::IComponent> makeComponent()
    {
        using namespace Steinberg;
        PClassInfo info {};

        if (module.factory()->getClassInfo (0, &info) != kResultOk)
            return {};

        Vst::IComponent* created = nullptr;
        module.factory()->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&created));
        auto made = owned (created);

        if (made && made->initialize (nullptr) != kResultOk)
            return {};

        return made;
    }

    Vst3Module module { ZEL_VST3_MODULE_FILE };
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
};
