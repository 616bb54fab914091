#pragma once
// A helper program started with an argument vector (posix_spawn, never a shell), its standard
// output collected without blocking. Poll it once a frame.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace ew {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // a child still running is ended
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path. False (and a log line) when it cannot start.
    bool Start(const std::vector<std::string>& argv);
    // Reads what is there; true once the child has ended (then exitCode and output are final).
    bool Poll();
    bool running() const { return pid_ > 0; }
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }

    // The full path of `program` in $PATH, empty when not found.
    static std::string FindInPath(const std::string& program);

private:
    void Drain();
    pid_t pid_ = -1;
    int out_ = -1;
    int exitCode_ = -1;
    std::string output_;
};

}  // namespace ew
