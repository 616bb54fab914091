/*
 * Runs one program at a time per object and gathers its standard output through a pipe. Start
 * spawns the child and keeps its id and the read end; each Poll empties the pipe and asks whether
 * the child has ended, and if so stores the exit code and lets go of both, after which Start may
 * be called again.
 */
#include "platform/services/gallery/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/core/log.h"

extern char** environ;

namespace ew {

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reaps the child so that no zombie is left; this blocks until the child has acted on the
        // signal.
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

std::string ChildProcess::FindInPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;  // an empty entry would mean the working folder: not searched
        std::string full = dir + "/" + program;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

bool ChildProcess::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || pid_ > 0) return false;
    int fds[2];
    // Both ends close on exec, but the dup2 copy on descriptor 1 does not carry the flag, so that
    // copy is what the child writes to.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        Debug::LogError("Could not start {}: {}", argv[0], std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    // posix_spawn returns its error code, so rc is reported here and not errno.
    if (rc != 0) {
        close(fds[0]);
        Debug::LogError("Could not start {}: {}", argv[0], std::strerror(rc));
        return false;
    }
    // An empty pipe then ends Drain at once instead of stalling the frame until the child writes.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    out_ = fds[0];
    output_.clear();
    exitCode_ = -1;
    return true;
}

void ChildProcess::Drain() {
    char buf[4096];
    for (;;) {
        ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0)
            output_.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
}

bool ChildProcess::Poll() {
    if (pid_ <= 0) return true;
    // Emptied on every call, since a child that fills the pipe blocks in its write and could not
    // end.
    Drain();
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    Drain();  // what it wrote just before ending
    // A child ended by a signal, or a failed waitpid, gives -1.
    exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    close(out_);
    out_ = -1;
    return true;
}

}  // namespace ew
