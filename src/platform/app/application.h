#pragma once
// Application: names, frame rate and opening web addresses.
#include <string>

namespace ew {

class Application {
public:
    static inline std::string productName = "Eightway";
    static inline std::string identifier = "com.eightway.game";
    static inline std::string version = "0.1";
    static inline std::string companyName = "Eightway";
    // Frames per second the loop aims for; -1: as fast as vsync allows (60 headless).
    static inline int targetFrameRate = -1;
    static inline bool isPlaying = false;

    // Hands the address to the desktop's opener (xdg-open) as one argument — never through a
    // shell — and returns at once. Without an opener nothing happens and one line is logged.
    static void OpenURL(const std::string& url);
    // The program OpenURL runs, found on PATH unless it contains a '/'.
    static inline std::string urlOpener = "xdg-open";

    static void Quit(int exitCode = 0);
};

}  // namespace ew
