/*
 * Finds a display that SDL can open, or starts an Xvfb child and points DISPLAY at it. Ensure
 * tries the current DISPLAY first, then forks and waits for the server to report its number
 * through a pipe. A positive pid_ marks a server this object owns, and the destructor then stops
 * it and restores DISPLAY, so the object must outlive the windows that use it.
 */
#include "platform/render/VirtualDisplay.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace drift {

namespace {

// A trial start, undone at once; callers initialise video themselves.
bool SdlCanUseDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

} // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Ensure(std::string* why) {
    std::unique_ptr<VirtualDisplay> d(new VirtualDisplay());
    if (const char* env = std::getenv("DISPLAY"); env && *env) {
        // Remembered even when SDL cannot use it, so the destructor can put the old value back.
        d->hadPrevious_ = true;
        d->previous_ = env;
        if (SdlCanUseDisplay()) {
            d->name_ = env;
            return d;
        }
    }
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) {
        if (why) *why = "no display and no Xvfb installed";
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        if (why) *why = "pipe failed";
        return nullptr;
    }
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        if (why) *why = "fork failed";
        return nullptr;
    }
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        // The write end stays open across exec, and Xvfb gets its number as an argument.
        std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset",
              static_cast<char*>(nullptr));
        // Reached only if exec failed; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // With the parent's copy closed, read sees end of file if the child dies, instead of waiting
    // out the 10 seconds.
    close(fds[1]);
    d->pid_ = static_cast<int>(pid);
    // Xvfb writes its display number once it is ready to take clients.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (poll(&p, 1, left > 0 ? left : 0) <= 0) break;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        // The newline ends the number: "99" and a newline give the name ":99".
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        if (why) *why = "Xvfb did not start";
        return nullptr; // the destructor stops the process
    }
    d->name_ = ":" + number;
    setenv("DISPLAY", d->name_.c_str(), 1);
    return d;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Reaps the child so that it does not remain as a zombie.
        waitpid(pid_, &status, 0);
        if (hadPrevious_) setenv("DISPLAY", previous_.c_str(), 1);
        else unsetenv("DISPLAY");
    }
}

} // namespace drift
