#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

/** A VST3 bundle's module, loaded as a host on this system loads it: the library inside the
    bundle, its entry function, its factory. */
class ModuleLibrary
{
public:
    explicit ModuleLibrary (const std::string& bundlePath);
    ~ModuleLibrary();

    ModuleLibrary (const ModuleLibrary&) = delete;
    ModuleLibrary& operator= (const ModuleLibrary&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return loadError; }

private:
    void* symbol (const char* name) const;

    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string loadError;
};
