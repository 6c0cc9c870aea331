#pragma once

#include <string>
#include <sys/types.h>

/** A private X server (Xvfb) for the life of the object, ready for a JUCE window in a process
    that is not a JUCEApplication.

    JUCE prepares Xlib for threads and installs its X error handlers only for a JUCEApplication,
    and a bare Xvfb lacks atoms that a window manager would have created; without both, the first
    harmless X error ends the process. This sets up both and sets DISPLAY for this process and
    its children.

    The server lives as long as the process: it holds one connection of its own open until the
    process exits, and Xvfb (started with -terminate) ends itself when its last client is gone.
    Stopping it earlier would break the connections JUCE and the plug-in still hold. */
class VirtualXServer
{
public:
    /** Starts the server on the first call; later calls return the same one. */
    static VirtualXServer& forThisProcess();

    bool isRunning() const { return connection != nullptr; }
    const std::string& failure() const { return error; }

private:
    VirtualXServer (int width, int height);
    void stopServer();

    pid_t serverPid = -1;
    void* connection = nullptr; // the Display*, kept out of the header with Xlib's macros
    std::string error;

    VirtualXServer (const VirtualXServer&) = delete;
    VirtualXServer& operator= (const VirtualXServer&) = delete;
};
