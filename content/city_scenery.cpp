/*
 * Builds two models from a city's CityLook: its bus terminal and its landmark. Each function
 * registers its materials, fills named meshes with boxes, cones and cylinders around an origin at
 * ground level, and finally stores facts for later users in the extras of node 0. The terminal
 * takes its hall from HallBlocks and the landmark its height from LandmarkHeight, so those must
 * agree with the shapes here. Both put lettering surfaces on through NameBoard.
 */
#include "city_scenery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city_looks.h"
#include "palette.h"

namespace ew::content {

namespace {

std::string Named(const char* what, int city) {
    return std::string(what) + std::to_string(city);
}

// A board facing +z whose picture spans it once, the right way round (as the road signs'),
// so a SignText can paint a name on it.
void NameBoard(MeshBuilder& b, vec3 c, float w, float h, int frame, int face) {
    // The frame reaches 0.15 m past the picture on each side, and its front lies at c.z - 0.01, so
    // the picture at c.z + 0.002 stays clear of it and does not flicker.
    b.AddBox(c - vec3(0, 0, 0.08f), vec3(w + 0.3f, h + 0.3f, 0.14f), frame);
    const float x = w * 0.5f, y = h * 0.5f, z = c.z + 0.002f;
    b.AddQuad(vec3(c.x - x, c.y - y, z), vec3(c.x + x, c.y - y, z), vec3(c.x + x, c.y + y, z),
              vec3(c.x - x, c.y + y, z), face);
    // The reader faces -z, so the picture's left edge is on +x: u runs from +x to -x.
    const vec2 uv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    // Overwrites the last four vertices, which relies on AddQuad having just appended its corners
    // in the order given; nothing may be added to the mesh in between.
    for (int i = 0; i < 4; ++i) b.vertices[b.vertices.size() - 4 + static_cast<size_t>(i)].uv = uv[i];
}

}  // namespace

Model CityTerminal(int city) {
    const CityLook& look = CityLookOf(city);
    Model m("BusTerminal" + std::to_string(city));
    int concrete = m.Mat(pal::Solid("Concrete", 0.72f, 0.7f, 0.66f, 0.9f));
    int steel = m.Mat(pal::Steel());
    int roof = m.Mat(
        pal::Solid(Named("TerminalRoof", city).c_str(), look.roof.r, look.roof.g, look.roof.b, 0.5f, 0.3f));
    int walls = m.Mat(
        pal::Solid(Named("TerminalWall", city).c_str(), look.walls.r, look.walls.g, look.walls.b, 0.85f));
    int glass = m.Mat(pal::Glass());
    int bench = m.Mat(pal::Solid("Bench", 0.55f, 0.35f, 0.2f));
    int face = m.Mat(pal::Textured(kTerminalBoardMaterial, "textures/sign_city.png", 0.5f));
    MeshBuilder& b = m.Mesh(m.Add("Platform", 0));
    b.AddBox(vec3(0, 0.1f, 0), vec3(40, 0.2f, 8), concrete, 0.03f);
    MeshBuilder& c = m.Mesh(m.Add("Canopy", 0));
    // The columns stand on the platform's top at 0.2 m and end at 4.4 m, where the lowest slab of
    // each canopy form begins or has just begun.
    for (int i = 0; i < 6; ++i)
        c.AddCylinder(vec3(-17.5f + i * 7, 2.3f, -2.5f), vec3(0, 1, 0), 0.15f, 4.2f, 10, steel);
    // Each form covers the same 40 by 8.5 m, from the hall's front at z = -4 to 4.5, half a metre
    // beyond the platform's edge.
    switch (look.canopy) {
        case Canopy::Sloped:
            c.AddBox(vec3(0, 4.55f, 0.25f), vec3(40, 0.3f, 8.5f), roof, 0.05f);
            break;
        case Canopy::Gabled:  // a ridge along the platform: two roof slabs stepped up to it
            c.AddBox(vec3(0, 4.5f, 0.25f), vec3(40, 0.25f, 8.5f), roof, 0.05f);
            c.AddBox(vec3(0, 5.0f, 0.25f), vec3(40, 0.75f, 5.0f), roof, 0.05f);
            c.AddBox(vec3(0, 5.6f, 0.25f), vec3(40, 0.5f, 1.6f), roof, 0.05f);
            break;
        case Canopy::Arched: {  // a shallow barrel vault over the bays, rising 1.4 m from its eaves
            c.AddBox(vec3(0, 4.45f, 0.25f), vec3(40, 0.2f, 8.5f), steel);
            // Radius of the circle through both eaves and the crown: half 4.25 and rise 1.4 give
            // about 7.15 m. Its centre then lies near y = -1.2, the crown at 5.95, and the arc
            // spans about 36.5 degrees to either side.
            const float half = 4.25f, rise = 1.4f, r = (half * half + rise * rise) / (2 * rise);
            const float cy = 4.55f + rise - r, a0 = std::asin(half / r);
            const int n = 10;
            for (int i = 0; i < n; ++i) {
                const float t0 = -a0 + 2 * a0 * static_cast<float>(i) / n,
                            t1 = -a0 + 2 * a0 * static_cast<float>(i + 1) / n;
                const vec3 p0(0, cy + r * std::cos(t0), 0.25f + r * std::sin(t0)),
                    p1(0, cy + r * std::cos(t1), 0.25f + r * std::sin(t1));
                const vec3 out = glm::normalize(vec3(0, std::cos((t0 + t1) / 2), std::sin((t0 + t1) / 2)));
                const std::vector<vec3> quad = {p0 - vec3(20, 0, 0), p0 + vec3(20, 0, 0), p1 + vec3(20, 0, 0),
                                                p1 - vec3(20, 0, 0)};
                c.AddOriented(quad, out, roof);   // seen from above
                c.AddOriented(quad, -out, roof);  // and from the platform under it
            }
            break;
        }
        case Canopy::Sawtooth:  // a row of tilted roof lights
            c.AddBox(vec3(0, 4.45f, 0.25f), vec3(40, 0.2f, 8.5f), roof, 0.03f);
            for (int i = 0; i < 8; ++i) c.AddCone(vec3(-17.5f + i * 5, 4.55f, 0.25f), 2.6f, 1.8f, 4, roof);
            break;
    }
    MeshBuilder& h = m.Mesh(m.Add("Hall", 0));
    const std::vector<HallBlock> blocks = HallBlocks(look.hall);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const HallBlock& hb = blocks[i];
        const float top = hb.centre.y + hb.size.y / 2, front = hb.centre.z + hb.size.z / 2;
        // the roof's edge, a little proud of the walls
        h.AddBox(vec3(hb.centre.x, top + 0.15f, hb.centre.z), vec3(hb.size.x + 0.4f, 0.3f, hb.size.z + 0.4f),
                 roof, 0.05f);
        if (hb.glazed) {  // a band of roof lights between corner posts
            // The glass is drawn in 5 cm on each side so that the corner posts, flush with the
            // block's outline, stand out from it.
            h.AddBox(hb.centre, hb.size - vec3(0.1f, 0, 0.1f), glass);
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    h.AddBox(hb.centre + vec3(sx * (hb.size.x / 2 - 0.15f), 0, sz * (hb.size.z / 2 - 0.15f)),
                             vec3(0.3f, hb.size.y, 0.3f), walls);
            continue;
        }
        h.AddBox(hb.centre, hb.size, walls, 0.1f);
        // windows along the front, clear of the entrance and the name board on the first block
        for (float row : {2.2f, 5.4f}) {
            // A row needs 0.7 m of wall above its panes: the upper one appears from a height of
            // 6.9 m, so a 6.4 m hall has one row and a 7.5 m hall two.
            if (row + 1.2f > top - 0.3f) break;
            // A 30 m front gives 3 + 1 = 4 panes centred at ±3.25 and ±9.75. Below 8 m the
            // division truncates to zero, so a 7.8 m wing still gets one.
            const int n = static_cast<int>((hb.size.x - 8) / 6.5f) + 1;  // 5 m panes, 1.5 m clear of the ends
            for (int k = 0; k < n; ++k) {
                const float x = hb.centre.x + (static_cast<float>(k) - static_cast<float>(n - 1) / 2) * 6.5f;
                // Half a pane is 2.5 m, the entrance reaches 5 m out and the board's frame 3.65 m,
                // hence 8 and 6.5. On a 22 m hall the panes at ±6.5 are dropped below but kept
                // above, as the test is strict.
                if (i == 0 && std::abs(x) < (row < 3 ? 8.0f : 6.5f)) continue;
                h.AddBox(vec3(x, row, front + 0.01f), vec3(5, 1.6f, 0.05f), glass);
            }
        }
    }
    // Relies on the first block being centred on x = 0 with its front at kHallFront, and at least
    // 10 m wide. A stepped hall's middle is 0.4 of its width, so it must measure 25 m or more.
    h.AddBox(vec3(0, 1.6f, kHallFront + 0.01f), vec3(10, 3.0f, 0.05f), glass);  // the entrance
    // Benches sit midway between the canopy columns. They go into the platform's mesh, so b must
    // still be valid after the later nodes were added.
    for (int i = 0; i < 5; ++i) b.AddBox(vec3(-14 + i * 7, 0.65f, 0.5f), vec3(2.0f, 0.1f, 0.5f), bench);
    if (look.hallTower) {
        const HallShape& hs = look.hall;
        // The tower stands 1 m in from the hall's -x end and rises at least 5 m above its roof: 13
        // m for halls up to 8 m high, 15 m for a 10 m one.
        const float x = -(hs.width / 2 - 3), z = kHallFront - 6, tall = std::max(13.0f, hs.height + 5);
        h.AddBox(vec3(x, tall / 2, z), vec3(4, tall, 4), walls, 0.08f);
        h.AddCone(vec3(x, tall, z), 3.0f, 3.0f, 4, roof);
    }
    // The city's name over the entrance, painted at run time.
    NameBoard(m.Mesh(m.Add("NameBoard", 0)), vec3(0, 4.75f, -3.8f), 7.0f, 2.2f, roof, face);
    // The stop point lies 2 m in front of the platform's edge at z = 4.
    m.node(0).extras = {{"stopOffset", {0, 0, 6}}, {"city", city}};
    return m;
}

Model CityLandmark(int city) {
    const CityLook& look = CityLookOf(city);
    Model m("Landmark" + std::to_string(city));
    int stone = m.Mat(pal::Solid("LandmarkStone", 0.78f, 0.74f, 0.66f, 0.9f));
    int accent = m.Mat(
        pal::Solid(Named("LandmarkAccent", city).c_str(), look.roof.r, look.roof.g, look.roof.b, 0.6f, 0.2f));
    int steel = m.Mat(pal::Steel());
    int white = m.Mat(pal::Solid("LandmarkWhite", 0.95f, 0.95f, 0.93f, 0.7f));
    MeshBuilder& b = m.Mesh(m.Add("Body", 0));
    // Used for both the collider and the stored height, so the parts below must add up to it: the
    // clock tower's roof starts at 28 m and is 6 m high, giving 34.
    const float top = LandmarkHeight(look.landmark);
    // The clock tower and the lighthouse keep this footprint; the other cases replace it.
    vec3 box{6, top, 6};  // the collider
    switch (look.landmark) {
        case Landmark::ClockTower: {
            b.AddBox(vec3(0, 13, 0), vec3(6, 26, 6), stone, 0.1f);
            b.AddBox(vec3(0, 27, 0), vec3(7, 2, 7), accent, 0.1f);
            for (int s : {-1, 1}) {
                b.AddCylinder(vec3(0, 22, s * 3.05f), vec3(0, 0, 1), 2.0f, 0.1f, 20, white);
                b.AddCylinder(vec3(s * 3.05f, 22, 0), vec3(1, 0, 0), 2.0f, 0.1f, 20, white);
            }
            b.AddCone(vec3(0, 28, 0), 4.4f, 6.0f, 4, accent);
            break;
        }
        case Landmark::Obelisk:
            b.AddBox(vec3(0, 1, 0), vec3(10, 2, 10), stone, 0.1f);
            b.AddCone(vec3(0, 2, 0), 2.2f, 25, 4, stone, 1.2f);
            b.AddCone(vec3(0, 27, 0), 1.2f, 3, 4, accent);
            box = {10, top, 10};
            break;
        case Landmark::NameBoard: {
            for (float x : {-9.0f, 9.0f}) b.AddBox(vec3(x, 5, 0), vec3(0.8f, 10, 0.8f), steel);
            int face = m.Mat(pal::Textured(kLandmarkBoardMaterial, "textures/sign_city.png", 0.5f));
            int n = m.Add("NameBoard", 0);
            NameBoard(m.Mesh(n), vec3(0, 12.5f, 0.6f), 20.0f, 6.25f, accent, face);
            // One box from the ground up, so the space between the posts counts as solid too.
            box = {21, top, 1.2f};
            break;
        }
        case Landmark::WaterTower:
            for (int i = 0; i < 4; ++i)
                b.AddBox(vec3(i % 2 ? -3.0f : 3.0f, 10, i / 2 ? -3.0f : 3.0f), vec3(0.5f, 20, 0.5f), steel);
            b.AddCylinder(vec3(0, 24, 0), vec3(0, 1, 0), 5.0f, 8, 20, accent);
            b.AddCone(vec3(0, 28, 0), 5.3f, 2, 20, steel);
            box = {10, top, 10};
            break;
        case Landmark::Lighthouse:
            b.AddCone(vec3(0, 0, 0), 3.2f, 26, 16, white, 2.0f);
            // Each band takes the tower's radius at the band's lower edge, where the taper is
            // widest, plus 5 cm, so the wall never pokes through: at y = 5 that is about 3.08 m.
            for (float y : {5.0f, 13.0f, 21.0f})
                b.AddCylinder(vec3(0, y, 0), vec3(0, 1, 0), 3.2f - 1.2f * (y - 1.25f) / 26 + 0.05f, 2.5f, 16,
                              accent);
            b.AddCylinder(vec3(0, 27.5f, 0), vec3(0, 1, 0), 1.6f, 3, 12,
                          m.Mat(pal::Glow("LighthouseLamp", 1.0f, 0.9f, 0.6f)));
            b.AddCone(vec3(0, 29, 0), 2.0f, 3, 12, accent);
            break;
        case Landmark::Dome:
            b.AddBox(vec3(0, 5, 0), vec3(16, 10, 16), white, 0.1f);
            b.AddCylinder(vec3(0, 12, 0), vec3(0, 1, 0), 6.5f, 4, 20, white);
            // Centred on the drum's top, so only the upper half shows; the lower half is hidden in
            // the drum and the block. The crown is at 23 m, and the spike starts just inside it.
            b.AddSphere(vec3(0, 14, 0), vec3(6.5f, 9.0f, 6.5f), 6, 20, accent);
            b.AddCone(vec3(0, 22.5f, 0), 0.4f, 3.5f, 8, steel);
            box = {16, top, 16};
            break;
        case Landmark::RadioMast:
            b.AddBox(vec3(0, 1.5f, 0), vec3(5, 3, 5), stone, 0.05f);
            b.AddCone(vec3(0, 3, 0), 1.6f, 56, 3, steel, 0.2f);
            for (float y : {15.0f, 30.0f, 45.0f, 58.0f})
                b.AddBox(vec3(0, y, 0), vec3(1.6f, 0.8f, 1.6f), accent);
            b.AddSphere(vec3(0, 59.5f, 0), vec3(0.5f), 3, 8, m.Mat(pal::Glow("MastLamp", 1.0f, 0.1f, 0.05f)));
            box = {5, top, 5};
            break;
        case Landmark::Gate:
            for (float x : {-8.0f, 8.0f}) {
                b.AddBox(vec3(x, 7, 0), vec3(3, 14, 3), stone, 0.1f);
                b.AddCone(vec3(x, 14, 0), 2.2f, 4, 4, accent);
            }
            b.AddBox(vec3(0, 12.5f, 0), vec3(14, 2.2f, 2.2f), accent, 0.1f);
            // Spans both piers' outer faces at ±9.5 m, which closes the opening under the beam as
            // well.
            box = {19, top, 3};
            break;
    }
    // The centre is half the height up, so the collider's underside rests on the model's base at y
    // = 0.
    m.node(0).extras = {{"collider", {{"center", {0, box.y / 2, 0}}, {"size", {box.x, box.y, box.z}}}},
                        {"city", city},
                        {"height", top}};
    return m;
}

}  // namespace ew::content
