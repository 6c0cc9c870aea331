#pragma once

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <string>

/** What IComponent::getState writes: the bytes a host keeps with a project. */
inline std::string stateOf (Steinberg::Vst::IComponent& component)
{
    Steinberg::MemoryStream stream;
    EXPECT_EQ (component.getState (&stream), Steinberg::kResultOk);
    return { stream.getData(), static_cast<size_t> (stream.getSize()) };
}

/** Hands a project's bytes to IComponent::setState, as a host does, and returns its answer. */
inline Steinberg::tresult loadState (Steinberg::Vst::IComponent& component, const std::string& state)
{
    Steinberg::MemoryStream stream (const_cast<char*> (state.data()), static_cast<Steinberg::TSize> (state.size()));
    return component.setState (&stream);
}
