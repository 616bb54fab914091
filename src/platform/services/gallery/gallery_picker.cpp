/*
 * Lets the user pick a picture, and loads a picture file into a shared texture. A pick goes to the
 * desktop chooser, run as a child process that Poll watches from the Input stage, or to the
 * in-game file browser when there is no chooser or it fails to start. Both routes hold the
 * callback in pending_ until the result arrives, and a pick asked for meanwhile ends with no
 * picture. Loading is a separate step that takes a path and caches its texture through Assets.
 */
#include "platform/services/gallery/gallery_picker.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/texture2d.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/gallery/picture_loader.h"

namespace ew {

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

GalleryPicker::GalleryPicker(World& world) : world_(world) {
    // Without a display the chooser could not open its window, so it is not looked for.
    if (HasDisplay()) chooserProgram = ChildProcess::FindInPath("zenity");
    systemId_ = world_.AddSystem(
        Stage::Input, [this] { Poll(); }, 55);
}

GalleryPicker::~GalleryPicker() {
    // The system's lambda holds this pointer, so it must not outlive the picker.
    world_.RemoveSystem(systemId_);
}

GalleryPicker* GalleryPicker::Current() {
    World* w = World::Current();
    return w ? w->GetService<GalleryPicker>() : nullptr;
}

std::vector<std::string> GalleryPicker::ChooserArguments(const std::string& program, const std::string& title,
                                                         const std::string& mimeType) {
    std::vector<std::string> args = {program, "--file-selection", "--title=" + title};
    // Another type, such as "image/jpeg", gets just the "All files" filter.
    if (mimeType == "image/png" || mimeType == "image/*")  // only PNG pictures can be loaded
        args.push_back("--file-filter=PNG images | *.png *.PNG");
    args.push_back("--file-filter=All files | *");
    return args;
}

void GalleryPicker::PickImage(PickCallback done, const std::string& title, const std::string& mimeType) {
    GalleryPicker* p = Current();
    if (!p) {
        Debug::LogWarning("Gallery picker: none is running; \"{}\" ends with no picture", title);
        if (done) done(std::nullopt);
        return;
    }
    p->Start(std::move(done), title, mimeType);
}

void GalleryPicker::Start(PickCallback done, const std::string& title, const std::string& mimeType) {
    if (pending_) {
        Debug::LogWarning("Gallery picker: a pick is already under way; \"{}\" ends with no picture", title);
        if (done) done(std::nullopt);
        return;
    }
    if (!chooserProgram.empty()) {
        auto child = std::make_unique<ChildProcess>();
        if (child->Start(ChooserArguments(chooserProgram, title, mimeType))) {
            child_ = std::move(child);
            // done is moved only once the child runs, so a failed start leaves it intact for the
            // browser route below.
            pending_ = std::move(done);
            return;
        }
        Debug::LogWarning("Gallery picker: the desktop chooser did not start; using the in-game browser");
    }
    FileBrowserDialog* dialog = FileBrowserDialog::Current();
    if (!dialog) {
        Debug::LogWarning("Gallery picker: no file browser is running; \"{}\" ends with no picture", title);
        if (done) done(std::nullopt);
        return;
    }
    FileBrowserRequest r;
    r.title = title;
    r.mode = PickMode::Files;
    r.filters = {FileFilter("PNG images", {".png"}), FileFilter(FileBrowser::kAllFilesName, {})};
    // Set before Open, so the callback is in place whenever the dialog answers.
    pending_ = std::move(done);
    r.done = [this](std::optional<std::string> path) {
        // The callback is moved out and pending_ cleared before the call, so that the callback can
        // start another pick itself.
        auto cb = std::move(pending_);
        pending_ = nullptr;
        if (cb) cb(std::move(path));
    };
    dialog->Open(std::move(r));
}

void GalleryPicker::Poll() {
    // Once the child has ended, exit code 0 with output "/a/cat.png\n" gives the path
    // "/a/cat.png"; a non-zero code or empty output gives no path. The child and pending_ are both
    // cleared before the callback runs, as it may start a new pick.
    if (!child_ || !child_->Poll()) return;
    std::optional<std::string> path;
    std::string out = child_->output();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (child_->exitCode() == 0 && !out.empty()) path = out;  // 1 is the chooser's cancel
    child_.reset();
    auto cb = std::move(pending_);
    pending_ = nullptr;
    if (cb) cb(std::move(path));
}

Texture2D* GalleryPicker::LoadImageAtPath(const std::string& path, int maxSize, bool markTextureNonReadable,
                                          bool generateMipmaps, bool linearColorSpace) {
    if (maxSize <= 0) maxSize = kDefaultMaxSize;
    std::error_code ec;
    // Time and size go into the key, so an edited file misses the cache and is loaded anew. Path
    // "/a.png", stamp 7, size 20, limit 512, with mipmaps and not linear, gives
    // "gallery:/a.png?7:20:512ms".
    auto stamp = fs::last_write_time(path, ec).time_since_epoch().count();
    auto size = ec ? 0 : fs::file_size(path, ec);
    // The same unchanged file with the same options is shared instead of piling up copies.
    std::string key = fmt::format("gallery:{}?{}:{}:{}{}{}", path, stamp, size, maxSize,
                                  generateMipmaps ? "m" : "", linearColorSpace ? "l" : "s");
    if (!ec)
        if (auto* cached = dynamic_cast<Texture2D*>(Assets::Find(key))) return cached;

    auto img = PictureLoader::Load(path, maxSize);
    // Nothing is cached on failure, so a later call tries the file again.
    if (!img) return nullptr;
    auto tex = std::make_unique<Texture2D>(img->width, img->height, generateMipmaps, linearColorSpace);
    // Texture rows run bottom first.
    std::vector<uint8_t> flipped(img->rgba.size());
    // Bytes in one row, at four per pixel. With a height of 3, row 0 goes to row 2, row 1 stays
    // and row 2 goes to row 0.
    const size_t row = static_cast<size_t>(img->width) * 4;
    for (int y = 0; y < img->height; ++y)
        std::copy_n(&img->rgba[static_cast<size_t>(y) * row], row,
                    &flipped[static_cast<size_t>(img->height - 1 - y) * row]);
    tex->SetPixels32(flipped);
    // Texture2D keeps its pixels on the CPU for headless use, so a device-only texture is the
    // same object; the flag is accepted for callers that ask for it.
    (void)markTextureNonReadable;
    tex->Apply(generateMipmaps);
    tex->SetName(fs::path(path).stem().string());
    // Ownership passes to Assets under the key searched for above; the caller gets a plain pointer
    // it must not delete.
    return static_cast<Texture2D*>(Assets::Add(key, std::move(tex)));
}

}  // namespace ew
