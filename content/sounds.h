#pragma once
// Synthesized sound effects written as 16-bit mono WAV: engine loops, horns, brakes, impact,
// skid, wiper, interface sounds, the crossing bell and the ferry horn. Loops join seamlessly.
#include <string>
#include <vector>

namespace ew::content {

struct SoundJob {
    std::string path;  // "sounds/<name>.wav"
    bool loop;
    std::vector<float> (*make)();
};
std::vector<SoundJob> SoundJobs();
inline constexpr int kSampleRate = 44100;
bool WriteWav(const std::string& fullPath, const std::vector<float>& samples);

}  // namespace ew::content
