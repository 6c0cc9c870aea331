#pragma once

#include <pluginterfaces/base/funknown.h>

/** Another interface of the same object, as a host asks for it; null when it has none. */
template <typename Interface>
Steinberg::IPtr<Interface> query (Steinberg::FUnknown* object, const Steinberg::TUID iid)
{
    Interface* result = nullptr;

    if (object != nullptr)
        object->queryInterface (iid, reinterpret_cast<void**> (&result));

    return Steinberg::owned (result);
}
