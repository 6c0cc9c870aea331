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
        using namespace Steinberg;
        ASSERT_NE (module.factory(), nullptr) << module.error();

        PClassInfo info {};
        ASSERT_EQ (module.factory()->getClassInfo (0, &info), kResultOk);

        Vst::IComponent* created = nullptr;
        module.factory()->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&created));
        component = owned (created);
        ASSERT_TRUE (component);
        ASSERT_EQ (component->initialize (nullptr), kResultOk);
    }

    void TearDown() override
    {
        if (component)
            component->terminate();
    }

    Vst3Module module { ZEL_VST3_MODULE_FILE };
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
};
