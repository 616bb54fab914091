// A gallery picture read on the main thread (the livery re-applied when the menu starts):
// decode a 2048x1024 PNG and scale it to 1024x512.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/gallery/picture_loader.h"
#include "platform/services/gallery/picture_scaler.h"

namespace {

std::string MakePicture() {
    static std::string path;
    if (!path.empty()) return path;
    const int w = 2048, h = 1024;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);  // noisy, like a photo
    path = (std::filesystem::temp_directory_path() / "ew_bench_livery.png").string();
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
    return path;
}

void BM_LoadAndScalePng(benchmark::State& state) {
    const std::string p = MakePicture();
    for (auto _ : state) {
        auto img = ew::PictureLoader::Load(p, 1024);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_LoadAndScalePng)->Unit(benchmark::kMillisecond);

void BM_ScaleOnly(benchmark::State& state) {
    ew::Picture src{2048, 1024, std::vector<uint8_t>(2048u * 1024u * 4u, 128)};
    for (auto _ : state) {
        auto img = ew::PictureScaler::FitWithin(src, 1024);
        benchmark::DoNotOptimize(img);
    }
}
BENCHMARK(BM_ScaleOnly)->Unit(benchmark::kMillisecond);

}  // namespace
