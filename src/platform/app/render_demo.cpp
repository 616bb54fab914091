/*
 * Builds a complete outdoor scene in code: sun and fog, a terrain with a flat valley, a road with
 * a guide line, posts and trees, coloured blocks, smoke and a camera. Meshes and textures are
 * generated by the helpers from fixed seeds, so the same arguments give the same layout. The
 * terrain has to be in place before props and smoke are set, because they ask it for the ground
 * height. Generated assets go into the returned RenderDemo while scene objects are handed plain
 * pointers to them, so the result must be kept as long as the scene is in use.
 */
#include "platform/app/render_demo.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain.h"
#include "platform/render/texture2d.h"

namespace ew {

namespace {

// Moves ownership into d.assets and hands back the raw pointer, which stays valid as the vector
// grows because only the unique_ptr moves, not the asset.
template <class T>
T* Keep(RenderDemo& d, std::unique_ptr<T> a) {
    T* raw = a.get();
    d.assets.push_back(std::move(a));
    return raw;
}

// Makes a box of the given full sizes centred on the origin. Each face gets its own four vertices,
// 24 in all, so normals stay flat and each face spans the whole texture.
std::unique_ptr<Mesh> Box(float sx, float sy, float sz) {
    auto m = std::make_unique<Mesh>();
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<uint32_t> idx;
    for (const Vector3& f : n) {
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero; so the top and bottom faces use x instead of y.
        Vector3 u = std::abs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(f, u);  // u x v = f in this order keeps the faces clockwise from outside
        const uint32_t b = static_cast<uint32_t>(m->vertices.size());
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners) {
            // Gives coordinates of -0.5 or 0.5, which the sizes then scale: with sx = 9 the
            // corners lie at x = -4.5 and 4.5.
            Vector3 p = (f + u * c.x + v * c.y) * 0.5f;
            m->vertices.push_back(Vector3(p.x * sx, p.y * sy, p.z * sz));
            m->normals.push_back(f);
            m->uv.push_back(c * 0.5f + 0.5f);
        }
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    m->SetTriangles(idx);
    // Pick the winding that faces outwards (clockwise seen from outside).
    auto& t = m->GetTriangles();
    Vector3 a = m->vertices[t[0]], b = m->vertices[t[1]], c = m->vertices[t[2]];
    // One triangle decides for the whole box, since all six faces are built by the same steps.
    if (glm::dot(glm::cross(b - a, c - a), m->normals[t[0]]) < 0) {
        std::vector<uint32_t> flipped = t;
        for (size_t i = 0; i < flipped.size(); i += 3) std::swap(flipped[i + 1], flipped[i + 2]);
        m->SetTriangles(flipped);
    }
    return m;
}

// Fills a texture with random mixes of two colours; the same seed repeats the same pixels.
std::unique_ptr<Texture2D> Noise(int size, Color a, Color b, uint32_t seed, bool stripes = false) {
    auto t = std::make_unique<Texture2D>(size, size);
    uint32_t s = seed;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            s = s * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to
            // but not including 1, which a float holds exactly.
            float r = static_cast<float>(s >> 8) / 16777216.0f;
            // Stripes are four pixels wide. Noise shifts each by up to 0.4, so dark ones mix from
            // 0.12 to 0.52 and light ones from 0.48 to 0.88.
            float k = stripes ? (((x / 4) % 2) ? 0.8f : 0.2f) * 0.6f + r * 0.4f : r;
            t->SetPixel(x, y, Color::Lerp(a, b, k));
        }
    t->Apply();
    return t;
}

std::unique_ptr<Texture2D> Bumps(int size, uint32_t seed) {
    auto t = std::make_unique<Texture2D>(size, size, true, true);
    uint32_t s = seed;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            s = s * 1664525u + 1013904223u;
            // Both slopes come from one random number through separate bytes, and each lies
            // between -0.25 and 0.25, so the normal leans only gently away from z.
            float nx = (static_cast<float>((s >> 8) & 255) / 255.0f - 0.5f) * 0.5f;
            float ny = (static_cast<float>((s >> 16) & 255) / 255.0f - 0.5f) * 0.5f;
            Vector3 n = Vec3::Normalized({nx, ny, 1});
            // Maps each component from -1..1 to the 0..1 a colour can hold; a flat normal (0, 0,
            // 1) becomes (0.5, 0.5, 1).
            t->SetPixel(x, y, Color(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f));
        }
    t->Apply();
    return t;
}

// Returns a height as a fraction of the terrain's full height. The two waves keep it at 0.02 or
// more, and the last term raises side hills only where |x| exceeds 60.
float Hill(float x, float z) {
    return 0.10f + 0.05f * std::sin(x * 0.011f) * std::cos(z * 0.013f) +
           0.03f * std::sin(x * 0.031f + z * 0.027f) +
           0.12f * std::max(0.0f, std::sin(z * 0.004f + 1.0f)) * std::max(0.0f, std::abs(x) / 600.0f - 0.1f);
}

}  // namespace

std::unique_ptr<RenderDemo> BuildRenderDemo(World& world, int props, int litMeshes) {
    (void)world;
    auto d = std::make_unique<RenderDemo>();

    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.0025f;
    RenderSettings::fogColor = {0.70f, 0.78f, 0.86f, 1};
    // Kept close to the fog colour so that distant ground fades into the sky without a visible
    // edge.
    RenderSettings::skyHorizonColor = {0.72f, 0.80f, 0.88f, 1};

    auto* sunGo = new GameObject("Sun");
    sunGo->transform()->SetRotation(Quat::Euler(40, 150, 0));
    auto* sun = sunGo->AddComponent<Light>();
    sun->intensity = 1.2f;
    RenderSettings::sun = sun;

    // Terrain: 1000 m square centred on the origin.
    auto* data = Keep(*d, std::make_unique<TerrainData>());
    data->SetHeightmapResolution(257);
    data->SetSize({1000, 200, 1000});
    const int res = data->heightmapResolution();
    std::vector<float> h(static_cast<size_t>(res) * res);
    for (int y = 0; y < res; ++y)
        for (int x = 0; x < res; ++x) {
            // Dividing by res - 1 puts the first and last samples exactly on the edges: index 0 is
            // -500, 128 is 0 and 256 is 500.
            float wx = static_cast<float>(x) / static_cast<float>(res - 1) * 1000 - 500;
            float wz = static_cast<float>(y) / static_cast<float>(res - 1) * 1000 - 500;
            // Flatten a valley along the road (x near 0).
            float flat = Mathf::Clamp01((std::abs(wx) - 12) / 60);
            h[static_cast<size_t>(y) * res + x] = Mathf::Lerp(0.1f, Hill(wx, wz), flat);
        }
    data->SetHeights(0, 0, res, res, h.data());
    const Color grass{0.30f, 0.45f, 0.18f}, dirt{0.45f, 0.36f, 0.24f}, rock{0.50f, 0.49f, 0.47f},
        sand{0.76f, 0.70f, 0.52f};
    const Color layerColors[4][2] = {
        {grass * 0.8f, grass}, {dirt * 0.8f, dirt}, {rock * 0.7f, rock}, {sand * 0.9f, sand}};
    // The layer order grass, dirt, rock, sand must match the order of the weights written below.
    for (int i = 0; i < 4; ++i) {
        TerrainLayer l;
        l.diffuseTexture =
            Keep(*d, Noise(64, layerColors[i][0], layerColors[i][1], 11u + static_cast<uint32_t>(i)));
        l.normalMapTexture = Keep(*d, Bumps(64, 91u + static_cast<uint32_t>(i)));
        l.tileSize = {6, 6};
        data->terrainLayers.push_back(l);
    }
    const int ar = 128;
    data->SetAlphamapResolution(ar);
    std::vector<std::vector<std::vector<float>>> w(static_cast<size_t>(ar),
                                                   std::vector<std::vector<float>>(static_cast<size_t>(ar)));
    for (int y = 0; y < ar; ++y)
        for (int x = 0; x < ar; ++x) {
            float u = static_cast<float>(x) / (ar - 1), v = static_cast<float>(y) / (ar - 1);
            float steep = data->GetSteepness(u, v), height = data->GetInterpolatedHeight(u, v);
            float wx = u * 1000 - 500;
            // Rock fades in between steepness 12 and 24. Sand is full within 10 of the road's
            // centre, half at 14 and gone at 18.
            float rockW = Mathf::Clamp01((steep - 12) / 12),
                  sandW = Mathf::Clamp01(1 - (std::abs(wx) - 10) / 8);
            float dirtW = Mathf::Clamp01((height - 30) / 20) * (1 - rockW);
            // Grass takes what the others leave, and the max stops it going negative where they
            // overlap.
            float grassW = std::max(0.0f, 1 - rockW - sandW - dirtW);
            w[static_cast<size_t>(y)][static_cast<size_t>(x)] = {grassW, dirtW, rockW, sandW};
        }
    data->SetAlphamaps(0, 0, w);
    GameObject* terrain = Terrain::CreateTerrainGameObject(data);
    // Shifts the terrain by half its size, which makes the wx used for heights and weights equal
    // to world x.
    terrain->transform()->SetPosition({-500, 0, -500});
    auto* ter = terrain->GetComponent<Terrain>();
    auto sample = [&](float x, float z) { return ter->SampleHeight({x, 0, z}); };

    // Road: one long strip along z at x = 0.
    auto* asphaltTex = Keep(*d, Noise(64, {0.16f, 0.16f, 0.17f}, {0.26f, 0.26f, 0.27f}, 5));
    auto* asphalt = Keep(*d, std::make_unique<Material>());
    asphalt->SetMainTexture(asphaltTex);
    // Repeats the texture 60 times along the strip, about one tile every 16.7 units; unscaled, one
    // tile would stretch over all 1000.
    asphalt->SetVector("_MainTex_ST", {1, 60, 0, 0});
    auto* road = new GameObject("Road");
    // The slab is 0.05 thick, so its top lies at 20.045, just above the flat ground at 20 (0.1 of
    // 200).
    road->transform()->SetPosition({0, 20.02f, 0});
    road->AddComponent<MeshFilter>()->sharedMesh = Keep(*d, Box(9, 0.05f, 1000));
    road->AddComponent<MeshRenderer>()->SetSharedMaterial(asphalt);

    // GPS line down the road, curving off towards a side hill.
    auto* lineMat = Keep(*d, std::make_unique<Material>(Shader::Find("Line")));
    lineMat->SetColorMain({0.15f, 0.6f, 1.0f, 0.9f});
    auto* gps = new GameObject("GPS");
    auto* line = gps->AddComponent<LineRenderer>();
    line->SetSharedMaterial(lineMat);
    line->startWidth = line->endWidth = 1.2f;
    std::vector<Vector3> pts;
    // 41 points from z = -20 to 220, slightly above the road surface so the line is not hidden by
    // it.
    for (int i = 0; i <= 40; ++i) pts.push_back({1.8f, 20.1f, -20.0f + static_cast<float>(i) * 6.0f});
    line->SetPositions(pts);

    // Instanced posts and trees on both sides of the road.
    auto* postMesh = Keep(*d, Box(0.5f, 4, 0.5f));
    auto* postMat = Keep(*d, std::make_unique<Material>());
    postMat->SetMainTexture(Keep(*d, Noise(32, {0.30f, 0.20f, 0.12f}, {0.45f, 0.32f, 0.2f}, 7, true)));
    auto* crownMesh = Keep(*d, Box(2.6f, 2.6f, 2.6f));
    auto* crownMat = Keep(*d, std::make_unique<Material>());
    crownMat->SetMainTexture(Keep(*d, Noise(32, {0.12f, 0.30f, 0.10f}, {0.22f, 0.45f, 0.15f}, 8)));
    uint32_t s = 1234;
    // Every prop draws three numbers in a fixed order: x, z and turn. An extra draw would move all
    // later props.
    auto rnd = [&]() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (int i = 0; i < props; ++i) {
        float side = (i % 2) ? 1.0f : -1.0f;
        float x = side * (12 + rnd() * 200), z = -100 + rnd() * 600;
        float y = sample(x, z);
        // Three of every four props become trees; numbers 0, 4, 8 and so on stay bare posts.
        bool tree = i % 4 != 0;
        auto* go = new GameObject("Prop");
        // The post is 4 high and centred on its origin, so lifting it by 2 stands its foot on the
        // ground.
        go->transform()->SetPosition({x, y + 2, z});
        go->transform()->SetRotation(Quat::Euler(0, rnd() * 360, 0));
        go->AddComponent<MeshFilter>()->sharedMesh = postMesh;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(postMat);
        if (tree) {
            auto* crown = new GameObject("Crown");
            crown->transform()->SetParent(go->transform(), false);
            // Relative to the post's centre, whose top is at 2; the crown spans 1.2 to 3.8 and so
            // overlaps the top.
            crown->transform()->SetLocalPosition({0, 2.5f, 0});
            crown->AddComponent<MeshFilter>()->sharedMesh = crownMesh;
            crown->AddComponent<MeshRenderer>()->SetSharedMaterial(crownMat);
        }
    }

    // Lit blocks, each with its own material (a row of parked vehicles by the road).
    auto* blockMesh = Keep(*d, Box(2.4f, 2.6f, 9));
    for (int i = 0; i < litMeshes; ++i) {
        auto* m = Keep(*d, std::make_unique<Material>());
        float hue = static_cast<float>(i) / static_cast<float>(std::max(1, litMeshes));
        // The three sines are about a third of a turn apart, which spreads the hues over the
        // blocks, and the 0.5 offset keeps each channel within 0..1.
        m->SetColorMain({0.5f + 0.5f * std::sin(hue * 6.28f), 0.5f + 0.5f * std::sin(hue * 6.28f + 2.1f),
                         0.5f + 0.5f * std::sin(hue * 6.28f + 4.2f)});
        m->SetFloat("_Glossiness", 0.6f);
        if (i % 5 == 0) m->SetColor("_EmissionColor", {0.3f, 0.25f, 0.05f});
        auto* go = new GameObject("Block");
        float side = (i % 2) ? 1.0f : -1.0f;
        const int row = i / 2;  // two blocks a row, one each side
        // Half the block's height of 2.6 above the ground at 20. Blocks 0 and 1 share z = 10,
        // blocks 2 and 3 z = 24; at 9 long, that leaves gaps of 5.
        go->transform()->SetPosition({side * 7.5f, 21.3f, 10.0f + static_cast<float>(row) * 14.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = blockMesh;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    }

    // Smoke from a chimney-like post.
    auto* smoke = new GameObject("Smoke");
    smoke->transform()->SetPositionAndRotation({-20, sample(-20, 60) + 4, 60}, Quat::Euler(-90, 0, 0));
    auto* ps = smoke->AddComponent<ParticleSystem>();
    ps->startSpeed = 2, ps->startSize = 2.5f, ps->startLifetime = 4, ps->shapeAngle = 15;
    // Start and end colours differ mostly in alpha, 0.6 down to 0, so puffs fade out instead of
    // vanishing.
    ps->startColor = {0.85f, 0.85f, 0.85f, 0.6f};
    ps->endColor = {0.9f, 0.9f, 0.9f, 0};

    auto* camGo = new GameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPositionAndRotation({3, 27, -25}, Quat::Euler(12, -8, 0));
    d->camera = camGo->AddComponent<Camera>();
    // Exceeds the distance to the farthest terrain corner, roughly 730 from here.
    d->camera->farClipPlane = 1500;
    d->camera->nearClipPlane = 0.3f;
    return d;
}

}  // namespace ew
