/*
 * Rasterises models into an image on the CPU, one triangle at a time, with a stored depth per
 * pixel deciding what is in front. Draw moves each visible node's triangles to world space,
 * projects them for the camera, shades the covered pixels and fetches material pictures through
 * Load, which caches them. Clear paints the sky and resets the depth. The depth stays in the
 * object between Draw calls, so several models can be drawn into one image and hide each other;
 * call Clear before starting a new picture of the same size.
 */
#include "model_preview.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace ew::content {

// A failed load is cached as well, with zero width, so a bad path is tried on disk once and then
// keeps giving null. The returned pointer stays valid as the cache grows, because std::map does
// not move its entries.
const ModelPreview::Picture* ModelPreview::Load(const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second.w ? &it->second : nullptr;
    Picture p;
    int n = 0;
    unsigned char* d = stbi_load((root_ + "/" + path).c_str(), &p.w, &p.h, &n, 4);
    if (d) {
        p.px.assign(d, d + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(d);
    } else {
        p.w = p.h = 0;
    }
    auto& slot = pictures_[path] = std::move(p);
    return slot.w ? &slot : nullptr;
}

void ModelPreview::Clear(Image& img) {
    depth_.assign(static_cast<size_t>(img.width()) * img.height(), 1e30f);
    for (int y = 0; y < img.height(); ++y) {
        float t = static_cast<float>(y) / img.height();
        Rgba sky = Rgba(0.45f, 0.65f, 0.92f, 1) * (1 - t) + Rgba(0.85f, 0.9f, 0.95f, 1) * t;
        for (int x = 0; x < img.width(); ++x) img.Set(x, y, sky);
    }
}

void ModelPreview::Draw(const Model& model, const PreviewCamera& cam, Image& img, vec3 offset,
                        float yawDegrees) {
    if (depth_.size() != static_cast<size_t>(img.width()) * img.height()) Clear(img);
    const int W = img.width(), H = img.height();
    // the game's frame is left-handed: build the view with z forward, x right
    vec3 f = glm::normalize(cam.target - cam.eye);
    // The view direction must not be vertical: its cross product with up would be zero and could
    // not be normalised.
    vec3 r = glm::normalize(glm::cross(vec3(0, 1, 0), f));
    vec3 u = glm::cross(f, r);
    // Pixels per unit at depth 1: an image 600 high with a 90 degree view gives 300 / tan(45) =
    // 300.
    float focal = 0.5f * H / std::tan(glm::radians(cam.fovDegrees) * 0.5f);
    const vec3 sun = glm::normalize(vec3(-0.4f, 0.8f, -0.45f));
    glm::mat4 place = glm::translate(glm::mat4(1), offset) *
                      glm::mat4_cast(glm::angleAxis(glm::radians(yawDegrees), vec3(0, 1, 0)));
    for (size_t ni = 0; ni < model.nodes().size(); ++ni) {
        const Node& nd = model.node(static_cast<int>(ni));
        if (nd.mesh.Empty()) continue;
        // hidden variants stay hidden
        bool hidden = false;
        // Walks up to the root, so an inactive parent hides its whole branch.
        for (int a = static_cast<int>(ni); a >= 0; a = model.node(a).parent)
            if (model.node(a).extras.is_object() && model.node(a).extras.value("active", true) == false)
                hidden = true;
        if (hidden) continue;
        glm::mat4 m = place * model.ModelMatrix(static_cast<int>(ni));
        glm::mat3 nm = glm::mat3(m);
        for (const SubMesh& sm : nd.mesh.subMeshes) {
            const MaterialDef& mat = model.materials()[static_cast<size_t>(sm.material)];
            const Picture* pic = mat.texture.empty() ? nullptr : Load(mat.texture);
            for (size_t k = 0; k + 2 < sm.indices.size(); k += 3) {
                const Vertex* v[3] = {&nd.mesh.vertices[sm.indices[k]], &nd.mesh.vertices[sm.indices[k + 1]],
                                      &nd.mesh.vertices[sm.indices[k + 2]]};
                glm::vec3 sx[3];
                bool behind = false;
                vec3 wp[3];
                for (int i = 0; i < 3; ++i) {
                    wp[i] = vec3(m * glm::vec4(v[i]->pos, 1));
                    vec3 d = wp[i] - cam.eye;
                    float z = glm::dot(d, f);
                    // There is no clipping at the near side: one corner closer than 0.1 drops the
                    // whole triangle, so no point projected with a zero or negative depth gets
                    // used.
                    if (z < 0.1f) behind = true;
                    sx[i] = {W * 0.5f + glm::dot(d, r) * focal / z, H * 0.5f - glm::dot(d, u) * focal / z, z};
                }
                if (behind) continue;
                vec3 fn = glm::normalize(glm::cross(wp[1] - wp[0], wp[2] - wp[0]));
                if (glm::dot(fn, cam.eye - wp[0]) <= 0) continue;  // back face
                // Twice the signed screen area. The weights below are divided by it, so its sign
                // cancels out, and areas near zero have to be skipped.
                float area =
                    (sx[1].x - sx[0].x) * (sx[2].y - sx[0].y) - (sx[2].x - sx[0].x) * (sx[1].y - sx[0].y);
                if (std::abs(area) < 1e-6f) continue;
                int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0].x, sx[1].x, sx[2].x}))));
                int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({sx[0].x, sx[1].x, sx[2].x}))));
                int y0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0].y, sx[1].y, sx[2].y}))));
                int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({sx[0].y, sx[1].y, sx[2].y}))));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        float px = x + 0.5f, py = y + 0.5f;
                        float w0 = ((sx[1].x - px) * (sx[2].y - py) - (sx[2].x - px) * (sx[1].y - py)) / area;
                        float w1 = ((sx[2].x - px) * (sx[0].y - py) - (sx[0].x - px) * (sx[2].y - py)) / area;
                        float w2 = 1 - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                        // Depth is not linear across the screen, but 1/z is. Halfway between
                        // corners at depth 2 and 6 this is 0.25 + 0.083 = 0.333, so z is 3, not 4.
                        // Normals and uvs are weighted the same way.
                        float iz = w0 / sx[0].z + w1 / sx[1].z + w2 / sx[2].z;
                        float z = 1 / iz;
                        float& zb = depth_[static_cast<size_t>(y) * W + x];
                        if (z >= zb) continue;
                        vec3 n =
                            glm::normalize(nm *
                                           (v[0]->normal * (w0 / sx[0].z) + v[1]->normal * (w1 / sx[1].z) +
                                            v[2]->normal * (w2 / sx[2].z)) *
                                           z);
                        Rgba c = mat.color;
                        if (pic) {
                            glm::vec2 uv = (v[0]->uv * (w0 / sx[0].z) + v[1]->uv * (w1 / sx[1].z) +
                                            v[2]->uv * (w2 / sx[2].z)) *
                                           z;
                            // Repeats the picture: a u of -0.25 reads at 0.75. The clamp covers a
                            // fraction that rounds up to 1.
                            float fu = uv.x - std::floor(uv.x), fv = uv.y - std::floor(uv.y);
                            int tx = std::clamp(static_cast<int>(fu * pic->w), 0, pic->w - 1);
                            int ty = std::clamp(static_cast<int>(fv * pic->h), 0, pic->h - 1);
                            const unsigned char* p = &pic->px[(static_cast<size_t>(ty) * pic->w + tx) * 4];
                            c *= Rgba(p[0], p[1], p[2], 255) / 255.0f;
                        }
                        float light = 0.35f + 0.65f * std::max(0.0f, glm::dot(n, sun));
                        vec3 col = vec3(c) * light + mat.emissive * 0.6f;
                        if (mat.metallic > 0.5f) col += vec3(0.15f) * std::pow(std::max(0.0f, n.y), 4.0f);
                        // Translucency comes from the material's alpha alone; the picture's alpha
                        // is not read. Such a pixel mixes with what is already in the image and
                        // leaves the depth unchanged, so the order of drawing matters.
                        if (c.a < 1) {
                            Rgba under = img.Get(x, y);
                            col = vec3(under) * (1 - c.a) + col * c.a;
                        } else {
                            zb = z;
                        }
                        img.Set(x, y, Rgba(glm::clamp(col, 0.0f, 1.0f), 1));
                    }
            }
        }
    }
}

}  // namespace ew::content
