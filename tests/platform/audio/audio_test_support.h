#pragma once
// Helpers for audio tests: tones made in code, frequency and level measured from a mix, and
// the sox/lame tools run with argument vectors.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "support/test_world.h"

namespace ew::test {

inline std::unique_ptr<AudioClip> Tone(float hz, float seconds, float amplitude = 0.5f, int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * Mathf::PI * hz * static_cast<float>(i) / static_cast<float>(rate));
    return AudioClip::Create("tone", s, 1, rate);
}

// One channel (0 left, 1 right) of interleaved stereo, frames [from, to).
inline std::vector<float> Channel(const std::vector<float>& stereo, int ch, size_t from = 0,
                                  size_t to = SIZE_MAX) {
    std::vector<float> out;
    size_t frames = stereo.size() / 2;
    for (size_t i = from; i < std::min(to, frames); ++i)
        out.push_back(stereo[i * 2 + static_cast<size_t>(ch)]);
    return out;
}

// Dominant frequency of a clean tone from its rising zero crossings (interpolated), Hz.
inline double Frequency(const std::vector<float>& x, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            double t = static_cast<double>(i - 1) + x[i - 1] / static_cast<double>(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * rate / (last - first);
}

inline double Rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return x.empty() ? 0 : std::sqrt(s / static_cast<double>(x.size()));
}

// Runs a program with an argument vector (no shell); true when it exits with 0.
inline bool RunTool(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", 1);
        if (devnull >= 0) dup2(devnull, 1), dup2(devnull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("eightway-audio-" + std::to_string(getpid())) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// A test world with an audio system of the chosen output.
class AudioWorld : public TestWorld {
public:
    std::unique_ptr<AudioSystem> audio;
    void Open(AudioSystemOptions::Output output, bool keep = true, std::string capture = {}) {
        AudioSystemOptions o;
        o.output = output;
        o.keepRendered = keep;
        o.captureWav = std::move(capture);
        audio = std::make_unique<AudioSystem>(*world, o);
    }
    void OpenLoopback() {
        Open(AudioSystemOptions::Output::Loopback);
        ASSERT_FALSE(audio->isNullOutput()) << "the loopback mixer is needed for this test";
    }
    void TearDown() override { audio.reset(); }
};

}  // namespace ew::test
