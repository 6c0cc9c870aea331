#include "Vst3Module.h"

#include <dlfcn.h>

namespace
{
using ModuleEntryFn = bool (*) (void*);
using ModuleExitFn = bool (*)();
using GetFactoryFn = Steinberg::IPluginFactory* (*) ();
} // namespace

Vst3Module::Vst3Module (const std::string& soPath)
{
    handle = dlopen (soPath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }

    auto entry = reinterpret_cast<ModuleEntryFn> (dlsym (handle, "ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryFn> (dlsym (handle, "GetPluginFactory"));

    if (entry == nullptr || getFactory == nullptr)
    {
        loadError = "module lacks ModuleEntry or GetPluginFactory";
        return;
    }

    if (! entry (handle))
    {
        loadError = "ModuleEntry failed";
        return;
    }

    pluginFactory = getFactory();
}

Vst3Module::~Vst3Module()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();

    if (handle != nullptr)
    {
        if (auto exitFn = reinterpret_cast<ModuleExitFn> (dlsym (handle, "ModuleExit")))
            exitFn();

        dlclose (handle);
    }
}
