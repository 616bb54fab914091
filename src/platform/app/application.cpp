/*
 * Looks up a helper program on the search path and starts it detached with the address as its
 * single argument, and passes quit requests to the current world. The lookup runs before any fork,
 * so a missing program costs no process and is reported once per run.
 */
#include "platform/app/application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ew {

namespace {
bool Executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return Executable(program) ? program : "";
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        // An empty PATH entry conventionally means the current directory; it is skipped, so
        // nothing is picked up from there.
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + program;
        if (Executable(candidate)) return candidate;
    }
    return "";
}
}  // namespace

void Application::OpenURL(const std::string& url) {
    static bool warned = false;
    const std::string opener = FindOnPath(urlOpener);
    if (opener.empty()) {
        if (!warned)
            Debug::LogWarning("Application.OpenURL: no URL opener (\"{}\") found; addresses are not opened",
                              urlOpener);
        warned = true;
        return;
    }
    // Double fork: the opener is reparented to init, so no zombie is left and we never wait on it.
    pid_t child = fork();
    if (child < 0) {
        Debug::LogError("Application.OpenURL: cannot start \"{}\"", opener);
        return;
    }
    if (child == 0) {
        if (fork() == 0) {
            const char* argv[] = {opener.c_str(), url.c_str(), nullptr};
            execv(opener.c_str(), const_cast<char* const*>(argv));
            // Reached only if execv fails. _exit skips the exit handlers and buffered output
            // copied from the parent.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Reaps the middle process, which exits right after its own fork, so this wait is short.
    waitpid(child, &status, 0);
}

void Application::Quit(int exitCode) {
    if (World* w = World::Current()) w->Quit(exitCode);
}

}  // namespace ew
