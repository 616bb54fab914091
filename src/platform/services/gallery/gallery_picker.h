#pragma once
// Picking a picture and loading it as a texture. One picker per World
// (`world.AddService<GalleryPicker>(world)`): it runs the desktop's file chooser (zenity, when
// installed and a display is there) as a child process polled each frame, or opens the in-game
// file browser otherwise; the completion runs once on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/gallery/child_process.h"

namespace ew {

class World;
class Texture2D;

class GalleryPicker {
public:
    static constexpr int kDefaultMaxSize = 1024;  // px, largest side of a loaded picture

    explicit GalleryPicker(World& world);
    ~GalleryPicker();
    GalleryPicker(const GalleryPicker&) = delete;
    GalleryPicker& operator=(const GalleryPicker&) = delete;
    static GalleryPicker* Current();  // of the current World

    using PickCallback = std::function<void(std::optional<std::string> path)>;
    // `done` gets the chosen file's path, or none when cancelled (or when a pick is already
    // under way).
    static void PickImage(PickCallback done, const std::string& title, const std::string& mimeType);

    // PNG only, largest side scaled down to `maxSize` (<= 0: 1024), mipmaps, sRGB unless
    // `linearColorSpace`. The texture is shared through the asset registry: loading the same
    // unchanged file with the same options again gives the same texture. Null and one log line
    // when the file cannot be used.
    static Texture2D* LoadImageAtPath(const std::string& path, int maxSize = kDefaultMaxSize,
                                      bool markTextureNonReadable = true, bool generateMipmaps = true,
                                      bool linearColorSpace = false);

    // The chooser's path; empty means the in-game file browser. Found in $PATH at creation
    // (only when a display is set); tests point it at a stand-in.
    std::string chooserProgram;
    static std::vector<std::string> ChooserArguments(const std::string& program, const std::string& title,
                                                     const std::string& mimeType);
    bool Busy() const { return pending_ != nullptr; }

private:
    void Start(PickCallback done, const std::string& title, const std::string& mimeType);
    void Poll();
    World& world_;
    int systemId_ = 0;
    std::unique_ptr<ChildProcess> child_;
    PickCallback pending_;
};

}  // namespace ew
