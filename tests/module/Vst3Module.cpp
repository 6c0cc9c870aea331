/*
 * Loads a plug-in library, runs its entry function and fetches its factory, with one branch for
 * Windows and one for the other systems. The constructor stops at the first step that fails,
 * leaving a message in loadError and a null factory, so a caller has to test factory() before
 * using it. The handle can be set even then, so the destructor tests the two separately. It
 * releases the factory first, because that object's code lives in the library it then exits and
 * unloads.
 */
#include "Vst3Module.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
using GetFactoryFn = Steinberg::IPluginFactory* (*) ();
using ModuleExitFn = bool (*)();

#ifdef _WIN32
using ModuleEntryFn = bool (*)();
constexpr auto entryName = "InitDll";
constexpr auto exitName = "ExitDll";
#else
using ModuleEntryFn = bool (*) (void*);
constexpr auto entryName = "ModuleEntry";
constexpr auto exitName = "ModuleExit";
#endif
} // namespace

Vst3Module::Vst3Module (const std::string& libraryPath)
{
#ifdef _WIN32
    handle = reinterpret_cast<void*> (LoadLibraryA (libraryPath.c_str()));

    if (handle == nullptr)
    {
        loadError = "cannot load " + libraryPath;
        return;
    }
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of at some later call, and RTLD_LOCAL
    // keeps the module's symbols from being used by libraries loaded after it.
    handle = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }
#endif

    auto entry = reinterpret_cast<ModuleEntryFn> (symbol (entryName));
    auto getFactory = reinterpret_cast<GetFactoryFn> (symbol ("GetPluginFactory"));

    // Windows modules may leave InitDll out; a Linux module must have ModuleEntry.
#ifdef _WIN32
    const auto entryRequired = false;
#else
    const auto entryRequired = true;
#endif

    if ((entry == nullptr && entryRequired) || getFactory == nullptr)
    {
        loadError = std::string ("module lacks ") + entryName + " or GetPluginFactory";
        return;
    }

#ifdef _WIN32
    const auto entered = entry == nullptr || entry();
#else
    const auto entered = entry (handle);
#endif

    if (! entered)
    {
        loadError = std::string (entryName) + " failed";
        return;
    }

    pluginFactory = getFactory();
}

Vst3Module::~Vst3Module()
{
    if (pluginFactory != nullptr)
        pluginFactory->release();

    if (handle == nullptr)
        return;

    if (auto exitFn = reinterpret_cast<ModuleExitFn> (symbol (exitName)))
        exitFn();

#ifdef _WIN32
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    dlclose (handle);
#endif
}

std::string Vst3Module::libraryInBundle (const std::string& bundlePath)
{
    // Without a separator find_last_of gives npos, and adding 1 wraps it to 0, so the whole path
    // is the name.
    const auto name = bundlePath.substr (bundlePath.find_last_of ("/\\") + 1);
    // The module's folder in the bundle names the processor and the system (the VST3 bundle layout).
#if defined(_WIN32)
    return bundlePath + "\\Contents\\x86_64-win\\" + name;
#elif defined(__aarch64__)
    return bundlePath + "/Contents/aarch64-linux/" + name.substr (0, name.rfind (".vst3")) + ".so";
#else
    // Turns Hum.vst3 into Hum.so. A name without the extension is kept whole, since substr then
    // gets npos as its length.
    return bundlePath + "/Contents/x86_64-linux/" + name.substr (0, name.rfind (".vst3")) + ".so";
#endif
}

void* Vst3Module::symbol (const char* name) const
{
#ifdef _WIN32
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
#else
    return dlsym (handle, name);
#endif
}
