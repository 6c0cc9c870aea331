/*
 * Loads the binary inside a VST3 bundle, runs its entry function and asks it for the factory,
 * through LoadLibrary on Windows and dlopen elsewhere. The constructor does not throw on a failed
 * load: it leaves pluginFactory null and puts the reason in loadError. The destructor goes
 * backwards through the same steps.
 */
#include "ModuleLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
using GetFactoryFn = Steinberg::IPluginFactory* (*) ();

std::string libraryInside (const std::string& bundlePath)
{
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole string
    // is the name. "/x/Hum.vst3" gives the name "Hum.vst3" and the stem "Hum".
    const auto name = bundlePath.substr (bundlePath.find_last_of ("/\\") + 1);
    const auto stem = name.substr (0, name.rfind (".vst3"));
#ifdef _WIN32
    return bundlePath + "\\Contents\\x86_64-win\\" + name;
#else
    return bundlePath + "/Contents/x86_64-linux/" + stem + ".so";
#endif
}
} // namespace

ModuleLibrary::ModuleLibrary (const std::string& bundlePath)
{
    const auto path = libraryInside (bundlePath);

#ifdef _WIN32
    handle = reinterpret_cast<void*> (LoadLibraryA (path.c_str()));
    using EntryFn = bool (*)();
    auto entry = reinterpret_cast<EntryFn> (symbol ("InitDll"));
    // A module without InitDll still counts as entered, while the other branch insists on
    // ModuleEntry.
    const auto entered = handle != nullptr && (entry == nullptr || entry());
#else
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using EntryFn = bool (*) (void*);
    auto entry = reinterpret_cast<EntryFn> (symbol ("ModuleEntry"));
    const auto entered = handle != nullptr && entry != nullptr && entry (handle);
#endif

    auto getFactory = reinterpret_cast<GetFactoryFn> (symbol ("GetPluginFactory"));

    if (handle == nullptr)
        loadError = "cannot load " + path;
    else if (! entered || getFactory == nullptr)
        loadError = "the module's entry failed or it has no factory";
    else
        pluginFactory = getFactory();
}

ModuleLibrary::~ModuleLibrary()
{
    // The factory's code lives in the library, so it has to be released before the library is
    // unloaded.
    if (pluginFactory != nullptr)
        pluginFactory->release();

    if (handle == nullptr)
        return;

    using ExitFn = bool (*)();
#ifdef _WIN32
    if (auto exitFn = reinterpret_cast<ExitFn> (symbol ("ExitDll")))
        exitFn();
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    if (auto exitFn = reinterpret_cast<ExitFn> (symbol ("ModuleExit")))
        exitFn();
    dlclose (handle);
#endif
}

void* ModuleLibrary::symbol (const char* name) const
{
    if (handle == nullptr)
        return nullptr;

#ifdef _WIN32
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
#else
    return dlsym (handle, name);
#endif
}
