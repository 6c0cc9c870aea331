/*
 * Starts Xvfb as a child process, learns its display number through a pipe, points DISPLAY at it
 * and opens an Xlib connection that is kept. A failed step stores a message and leaves the
 * connection null, which is how callers tell the outcome; once the child runs, failure also stops
 * it.
 */
#include "VirtualXServer.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Replaces Xlib's default handler, which prints the error and exits the process. Xlib ignores the
// return value.
int reportAndIgnore (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d)\n", text, (int) event->request_code);
    return 0;
}

/** Reads the display number Xvfb writes to -displayfd once it accepts connections. */
std::string readDisplayNumber (int fd, int timeoutMs)
{
    std::string number;
    pollfd p { fd, POLLIN, 0 };

    // The timeout covers each wait for a byte, not the whole read. A newline, end of file or
    // timeout ends the loop, so "99\n" yields "99" and silence yields an empty string.
    while (poll (&p, 1, timeoutMs) > 0)
    {
        char c = 0;

        if (read (fd, &c, 1) != 1 || c == '\n')
            break;

        number += c;
    }

    return number;
}
} // namespace

VirtualXServer::VirtualXServer (int width, int height)
{
    int pipeFds[2];

    if (pipe (pipeFds) != 0)
    {
        error = "pipe failed";
        return;
    }

    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    const auto fd = std::to_string (pipeFds[1]);
    const char* argv[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                           "-nolisten", "tcp", "-terminate", nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child needs only the write end, which it inherits under the same descriptor number that
    // argv names.
    posix_spawn_file_actions_addclose (&actions, pipeFds[0]);
    const auto spawned = posix_spawnp (&serverPid, "Xvfb", &actions, nullptr, const_cast<char**> (argv), environ);
    posix_spawn_file_actions_destroy (&actions);
    // With the parent's copy closed, a server that exits without reporting gives end of file at
    // once instead of a full timeout.
    close (pipeFds[1]);

    if (spawned != 0)
    {
        serverPid = -1;
        close (pipeFds[0]);
        error = "could not start Xvfb (install the xvfb package)";
        return;
    }

    const auto number = readDisplayNumber (pipeFds[0], 15000);
    close (pipeFds[0]);

    if (number.empty())
    {
        error = "Xvfb did not report a display";
        stopServer();
        return;
    }

    const auto display = ":" + number;
    setenv ("DISPLAY", display.c_str(), 1);

    // Must come before the first Xlib call here, XOpenDisplay.
    XInitThreads();
    auto* x = XOpenDisplay (display.c_str());

    if (x == nullptr)
    {
        error = "could not connect to " + display;
        stopServer();
        return;
    }

    // Atoms JUCE looks up without creating them; a window manager would normally own these.
    for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE",
                              "WM_CHANGE_STATE", "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_PID", "_NET_WM_NAME", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
                              "_NET_ACTIVE_WINDOW", "_MOTIF_WM_HINTS", "_XEMBED", "_XEMBED_INFO" })
        XInternAtom (x, name, False);

    XSync (x, False);
    XSetErrorHandler (reportAndIgnore);
    connection = x;
}

void VirtualXServer::stopServer()
{
    // Called only after a successful spawn: with a pid of -1, kill would signal every process it
    // may. The wait reaps the child so no zombie remains.
    kill (serverPid, SIGTERM);
    waitpid (serverPid, nullptr, 0);
    serverPid = -1;
}

// A failed start is kept too: later calls return the same object and do not try again.
VirtualXServer& VirtualXServer::forThisProcess()
{
    // Never destroyed: see the class comment.
    static auto* server = new VirtualXServer (1280, 800);
    return *server;
}
