/*
 * Builds the player's buses and truck as node trees with generated meshes, from short blueprints
 * of measurements, style and livery number. BuildPlayerVehicle turns the measurements into front
 * and rear body limits, makes the body, windows and doors, then hands one shared Ctx to the
 * helpers for wipers, lamps, cab, wheels and body kits. Window bands and door openings are noted
 * in Ctx as they are made and the cab's lining is cut around them, so they must come before Cab.
 * Node names and extras say what can move or be switched. Lengths are in metres, with z forward
 * and y up.
 */
#include "player_vehicles.h"

#include <cmath>

#include "palette.h"

namespace ew::content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kEyePitch = 6;  // degrees down from level
// Takes degrees and normalises the axis itself, so callers may pass any length except zero, which
// has no direction.
quat AxisAngle(vec3 axis, float deg) {
    return glm::angleAxis(glm::radians(deg), glm::normalize(axis));
}
// Shortest turn that carries direction a onto b. The cross product gives the axis and 1 + dot the
// real part; normalising that pair halves the angle. For x onto -z the dot is 0 and the cross is
// +y, so (1, 0, 1, 0) becomes a quarter turn about y.
quat FromTo(vec3 a, vec3 b) {
    a = glm::normalize(a), b = glm::normalize(b);
    vec3 c = glm::cross(a, b);
    float d = glm::dot(a, b);
    // For nearly opposite directions 1 + d and the cross product both go to zero, and normalising
    // would divide by almost nothing. A half turn about x is used instead, or about y when a
    // itself lies close to x.
    if (d < -0.9999f) return glm::angleAxis(kPi, std::abs(a.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0));
    return glm::normalize(quat(1 + d, c.x, c.y, c.z));
}
// The buses, with the engine at the back and a destination sign over the windscreen.
bool RearEngined(VehicleStyle style) {
    // Decides three things that must agree: whether there is a destination sign, whether the rear
    // plate sits on the body or on the engine cover, and where that cover hangs.
    return style != VehicleStyle::SchoolBus && style != VehicleStyle::Truck;
}
}  // namespace

// The list is built once and lives as long as the program, so references into it stay valid. Its
// order matters: ShowroomNeighbour takes the entry at index 1 as the coach.
const std::vector<VehicleBlueprint>& PlayerVehicleBlueprints() {
    using enum VehicleStyle;
    static const std::vector<VehicleBlueprint> blueprints = {
        {"BusKota", "City Bus", 12.0f, 2.50f, 3.10f, 0.32f, 0.50f, 3.05f, -2.95f, false, CityBus, 0},
        {"BusAntarKota", "Intercity Coach", 12.6f, 2.50f, 3.70f, 0.55f, 0.52f, 3.70f, -2.40f, true, Coach,
         12},
        {"BusTingkat", "Double-Decker", 11.2f, 2.50f, 4.35f, 0.32f, 0.50f, 3.00f, -2.70f, false, DoubleDecker,
         27},
        {"BusMini", "Minibus", 7.4f, 2.20f, 2.85f, 0.42f, 0.42f, 2.10f, -1.90f, false, Minibus, 41},
        {"BusSekolah", "School Bus", 10.4f, 2.45f, 3.05f, 0.60f, 0.50f, 3.60f, -2.30f, false, SchoolBus, 55},
        {"TrukBox", "Box Truck", 9.0f, 2.50f, 3.60f, 0.70f, 0.52f, 2.95f, -2.65f, false, Truck, 70},
    };
    return blueprints;
}

// A copy of the coach with livery 25. The livery number is added to the name, giving
// "BusAntarKota-25", so ParkedVehiclePath yields a different file from the player's own coach.
const VehicleBlueprint& ShowroomNeighbour() {
    static const VehicleBlueprint coach = [] {
        VehicleBlueprint s = PlayerVehicleBlueprints()[1];
        s.livery = 25;
        s.name += "-" + std::to_string(s.livery);
        return s;
    }();
    return coach;
}

std::string ParkedVehiclePath(const VehicleBlueprint& s) {
    return "models/vehicles/" + s.name + ".glb";
}

// Draws one wheel rim around the x axis, centred on the wheel. Offsets along the axle are
// multiples of `face`, which carries the sign of `side`, so the same code serves both sides of the
// vehicle. For r = 0.5 and w = 0.32 on the right, the rim radius is 0.32 and the face lies at x =
// 0.134.
void BuildRim(MeshBuilder& m, int style, float r, float w, int metal, int dark, float side) {
    // side: +1 for wheels on the right (the face looks out along +x), -1 on the left
    float face = side * w * 0.42f;
    float rr = r * 0.64f;  // rim radius inside the tyre
    auto disc = [&](float rad, float x, float th, int mat, int seg) {
        m.AddCylinder(vec3(x, 0, 0), vec3(1, 0, 0), rad, th, seg, mat);
    };
    // The barrel is 0.8 w wide, so it ends at 0.4 w from the centre, just inside the face at 0.42
    // w. A wider barrel would swallow the parts drawn on the face.
    disc(rr, 0, w * 0.8f, dark, 18);  // barrel
    switch (style) {
        case 0:  // steel disc with round vents and wheel nuts
            disc(rr * 0.98f, face * 0.9f, 0.03f, metal, 18);
            for (int i = 0; i < 8; ++i) {
                float a = 2 * kPi * i / 8;
                m.AddCylinder(vec3(face * 0.95f, std::cos(a) * rr * 0.62f, std::sin(a) * rr * 0.62f),
                              vec3(1, 0, 0), rr * 0.12f, 0.04f, 8, dark);
            }
            disc(rr * 0.32f, face, 0.08f, metal, 12);
            for (int i = 0; i < 10; ++i) {
                float a = 2 * kPi * i / 10;
                m.AddCylinder(vec3(face * 1.08f, std::cos(a) * rr * 0.24f, std::sin(a) * rr * 0.24f),
                              vec3(1, 0, 0), 0.018f, 0.05f, 6, metal);
            }
            break;
        case 1:    // five spokes
        case 2:    // ten thin spokes
        case 4: {  // turbine blades
            // Style 1 gets five thick spokes; styles 2 and 4 share ten thin ones and differ only
            // in the twist applied below.
            int n = style == 1 ? 5 : 10;
            disc(rr, face * 0.8f, 0.02f, dark, 18);
            m.AddCylinder(vec3(face * 0.8f, 0, 0), vec3(1, 0, 0), rr, 0.05f, 24, metal, false);
            for (int i = 0; i < n; ++i) {
                float a = 2 * kPi * i / n;
                // Each spoke is made upright in its own builder, then turned into place, because
                // the box call only makes axis-aligned boxes here. It runs from 0.075 rr to 1.025
                // rr, so it starts under the hub disc and ends in the outer ring.
                MeshBuilder spoke;
                float thick = style == 1 ? rr * 0.22f : rr * 0.08f;
                spoke.AddBox(vec3(0, rr * 0.55f, 0), vec3(0.05f, rr * 0.95f, thick), metal, 0.01f);
                quat q = AxisAngle(vec3(1, 0, 0), glm::degrees(a));
                // The twist is on the right of the product, so it acts first, about the spoke's
                // own length; the turn around the axle follows. Swapped, the blades would lean out
                // of the wheel's plane.
                if (style == 4) q = q * AxisAngle(vec3(0, 1, 0), 35);
                for (auto& v : spoke.vertices) {
                    v.pos = q * v.pos + vec3(face * 0.9f, 0, 0);
                    // Normals get the turn but not the shift along x, since they are directions;
                    // left alone they would light each spoke as if it still stood upright.
                    v.normal = q * v.normal;
                }
                m.Append(spoke);
            }
            disc(rr * 0.22f, face, 0.08f, metal, 12);
            break;
        }
        case 3:  // deep chrome dish
        // Shares the dish with style 3, so a style number outside 0 to 4 still gives a complete
        // rim.
        default:
            // Profile points are radius and x. The surface stands proud at the hub (1.1 face),
            // sinks to 0.6 face near the edge and comes back out to the face at the full radius;
            // the dark disc at 0.5 face closes it from behind.
            m.AddLatheX(vec3(0), {{rr * 0.3f, face * 1.1f}, {rr * 0.9f, face * 0.6f}, {rr, face}}, 22, metal,
                        true);
            disc(rr * 0.3f, face * 1.1f, 0.03f, metal, 16);
            disc(rr, face * 0.5f, 0.02f, dark, 18);
            break;
    }
}

namespace {

// Shared by the part builders for one vehicle. It holds references to the model and blueprint, so
// it must not outlive them. The brace initialiser in BuildPlayerVehicle fills it by position: the
// material numbers must keep this order or parts silently get each other's materials.
struct Ctx {
    Model& m;
    const VehicleBlueprint& s;
    int livery, glass, trim, rubber, chrome, steel, seat, plastic, head, tail, ind, strobe;
    // Every front and rear part is placed from these two. zR is only a placeholder until
    // BuildPlayerVehicle sets it to zF minus the length, which has to happen before any helper
    // runs.
    float zF, zR;  // body front and rear
    // What the cab lining leaves open: window bands (bottom, top) and door openings (side, rear z, front z).
    std::vector<vec2> windowBands;
    // Door appends one entry per door it makes; Lining compares the side with ±1 exactly, so only
    // those two values may be stored.
    std::vector<vec3> doorways;
};

// Outline of the body seen from the side, as (z, y) points, extruded across the width by the
// caller. Every outline starts at the rear floor, runs forward, climbs the front and returns along
// the roof. The front shape is repeated as plain numbers elsewhere: the mirror positions in Cab,
// the front gaps in Lining and the windscreen, so a change here must be carried there.
std::vector<vec2> SideProfile(const VehicleBlueprint& s, float zF, float zR) {
    float y0 = s.floorY, H = s.height;
    switch (s.style) {
        case VehicleStyle::SchoolBus:  // a bonnet ahead of the windscreen
            return {{zR, y0},
                    {zF, y0},
                    {zF, y0 + 1.05f},
                    {zF - 0.25f, y0 + 1.25f},
                    {zF - 1.45f, y0 + 1.35f},
                    {zF - 1.75f, H - 0.1f},
                    {zF - 1.95f, H},
                    {zR + 0.25f, H},
                    {zR, H - 0.2f}};
        case VehicleStyle::Truck:  // cab only (the box is a separate part)
            return {{zF - 2.3f, y0},         {zF, y0},
                    {zF, y0 + 1.1f},         {zF - 0.15f, y0 + 2.3f},
                    {zF - 0.45f, y0 + 2.6f}, {zF - 2.3f, y0 + 2.6f}};
        case VehicleStyle::Coach:
            return {{zR, y0},       {zF, y0},        {zF, y0 + 1.0f}, {zF - 0.35f, H - 0.25f},
                    {zF - 0.8f, H}, {zR + 0.35f, H}, {zR, H - 0.3f}};
        case VehicleStyle::Minibus:
            return {{zR, y0},
                    {zF, y0},
                    {zF, y0 + 0.75f},
                    {zF - 0.25f, y0 + 1.0f},
                    {zF - 0.9f, H - 0.1f},
                    {zF - 1.1f, H},
                    {zR + 0.2f, H},
                    {zR, H - 0.2f}};
        default:
            return {{zR, y0},        {zF, y0},       {zF, y0 + 1.05f}, {zF - 0.12f, H - 0.3f},
                    {zF - 0.35f, H}, {zR + 0.3f, H}, {zR, H - 0.25f}};
    }
}

void Windows(Ctx& c, MeshBuilder& body, float y0, float y1, float z0, float z1, int panes) {
    float hw = c.s.width * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        body.AddBox(vec3(side * (hw + 0.005f), (y0 + y1) / 2, (z0 + z1) / 2), vec3(0.02f, y1 - y0, z1 - z0),
                    c.glass);
        // The loop includes both ends, so 7 panes make 8 uprights. `panes` must be at least 1,
        // because it is the divisor.
        for (int i = 0; i <= panes; ++i) {
            float z = z0 + (z1 - z0) * i / panes;
            body.AddBox(vec3(side * (hw + 0.012f), (y0 + y1) / 2, z), vec3(0.02f, y1 - y0 + 0.04f, 0.09f),
                        c.trim);
        }
        body.AddBox(vec3(side * (hw + 0.012f), y0 - 0.02f, (z0 + z1) / 2),
                    vec3(0.02f, 0.05f, z1 - z0 + 0.05f), c.trim);
        body.AddBox(vec3(side * (hw + 0.012f), y1 + 0.02f, (z0 + z1) / 2),
                    vec3(0.02f, 0.05f, z1 - z0 + 0.05f), c.trim);
    }
}

// Makes one door as its own node, so that it can swing. The origin is the front bottom edge and
// the mesh runs back to z = -len, so turning the node about y turns it on its hinge. y0 and y1 are
// heights in the vehicle, while the mesh works from 0 to h. It also records the opening for
// Lining.
int Door(Ctx& c, const char* name, float side, float zFront, float zBack, float y0, float y1, bool glassy) {
    float hw = c.s.width * 0.5f;
    int n = c.m.Add(name, 0, vec3(side * (hw + 0.03f), y0, zFront));  // pivot: front hinge, bottom
    MeshBuilder& d = c.m.Mesh(n);
    float len = zFront - zBack, h = y1 - y0;
    // A glassy door is two panes either side of a centre post, with a painted panel 0.4 high at
    // the foot. The other kind is painted up to 0.7 h, with glass filling the remaining 0.3 h.
    if (glassy) {
        d.AddBox(vec3(0, h * 0.5f, -len * 0.25f), vec3(0.05f, h, len * 0.5f - 0.02f), c.glass);
        d.AddBox(vec3(0, h * 0.5f, -len * 0.75f), vec3(0.05f, h, len * 0.5f - 0.02f), c.glass);
        d.AddBox(vec3(0, h * 0.5f, -len * 0.5f), vec3(0.06f, h, 0.06f), c.trim);
        d.AddBox(vec3(0, 0.2f, -len * 0.5f), vec3(0.06f, 0.4f, len), c.livery, 0.01f);
    } else {
        d.SetUv({UvMode::Box, 0.5f});
        d.AddBox(vec3(0, h * 0.35f, -len * 0.5f), vec3(0.05f, h * 0.7f, len), c.livery, 0.02f);
        d.AddBox(vec3(0, h * 0.85f, -len * 0.5f), vec3(0.05f, h * 0.3f, len - 0.1f), c.glass);
    }
    d.AddBox(vec3(side * 0.03f, h * 0.45f, -len + 0.12f), vec3(0.03f, 0.04f, 0.18f), c.chrome);  // handle
    // the inside of the solid panel is trimmed, not painted
    float panel = glassy ? 0.4f : h * 0.7f;
    // Sits towards the cabin, hence -side, and just proud of the panel's inner face. Its height
    // follows the painted part, so the glass above stays clear.
    d.AddBox(vec3(-side * 0.032f, panel * 0.5f, -len * 0.5f), vec3(0.01f, panel - 0.02f, len - 0.04f),
             c.plastic);
    // Stored in vehicle coordinates with the rear edge before the front one. Lining relies on that
    // order when it cuts its spans.
    c.doorways.push_back({side, zBack, zFront});
    c.m.node(n).extras = {{"hinge", "front"}, {"openYaw", side < 0 ? -80 : 80}};
    return n;
}

// Each lamp function has a node of its own, so it can be shown or switched apart from the others;
// both sides of the front and rear lamps share a mesh, while the indicators are split by side.
// Lamp heights hang on y, taken from the floor, and the school bus carries them 25 cm higher on
// its nose.
void Lamps(Ctx& c) {
    const VehicleBlueprint& s = c.s;
    float hw = s.width * 0.5f, y = s.floorY + 0.45f;
    if (s.style == VehicleStyle::SchoolBus) y = s.floorY + 0.7f;
    int lamps = c.m.Add("Lamps", 0);
    int front = c.m.Add("Lampu_Depan", lamps);
    int rear = c.m.Add("Lampu_Belakang", lamps);
    int indL = c.m.Add("Lampu_Reting_Kiri", lamps);
    int indR = c.m.Add("Lampu_Reting_Kanan", lamps);
    for (float sd : {-1.0f, 1.0f}) {
        c.m.Mesh(front).AddBox(vec3(sd * (hw - 0.35f), y, c.zF + 0.02f), vec3(0.42f, 0.18f, 0.05f), c.head,
                               0.02f);
        // The chrome surround is larger than the lens but its front face ends 2 cm behind it, so
        // it shows only as a rim.
        c.m.Mesh(front).AddBox(vec3(sd * (hw - 0.35f), y, c.zF + 0.005f), vec3(0.5f, 0.24f, 0.04f), c.chrome,
                               0.01f);
        c.m.Mesh(rear).AddBox(vec3(sd * (hw - 0.12f), y + 0.35f, c.zR - 0.02f), vec3(0.16f, 0.55f, 0.05f),
                              c.tail, 0.02f);
        int ind = sd < 0 ? indL : indR;
        c.m.Mesh(ind).AddBox(vec3(sd * (hw - 0.1f), y, c.zF + 0.025f), vec3(0.14f, 0.14f, 0.05f), c.ind,
                             0.02f);
        c.m.Mesh(ind).AddBox(vec3(sd * (hw - 0.12f), y + 0.02f, c.zR - 0.025f), vec3(0.16f, 0.14f, 0.05f),
                             c.ind, 0.02f);
        // Side repeater, 1.2 m behind the nose, in the same mesh as the front and rear indicators
        // of its side so the three work as one.
        c.m.Mesh(ind).AddBox(vec3(sd * (hw + 0.02f), s.floorY + 0.3f, c.zF - 1.2f), vec3(0.04f, 0.06f, 0.16f),
                             c.ind);
    }
    // glow cards shown when lit, and the light anchors the lamp code switches
    int gTail = c.m.Add("LampuBelakangG", lamps), gL = c.m.Add("LampuRetingKiriG", lamps),
        gR = c.m.Add("LampuRetingKananG", lamps);
    for (float sd : {-1.0f, 1.0f}) {
        // The corners go up the -x edge and down the +x edge, which turns the card's front to the
        // rear. It lies at zR - 0.06, clear of the lens that ends at zR - 0.045.
        c.m.Mesh(gTail).AddQuad(vec3(sd * (hw - 0.12f) - 0.2f, y + 0.05f, c.zR - 0.06f),
                                vec3(sd * (hw - 0.12f) - 0.2f, y + 0.65f, c.zR - 0.06f),
                                vec3(sd * (hw - 0.12f) + 0.2f, y + 0.65f, c.zR - 0.06f),
                                vec3(sd * (hw - 0.12f) + 0.2f, y + 0.05f, c.zR - 0.06f), c.tail);
    }
    for (auto [g, sd] : {std::pair{gL, -1.0f}, std::pair{gR, 1.0f}}) {
        float x = sd * (hw - 0.1f);
        c.m.Mesh(g).AddBox(vec3(x, y, c.zF + 0.06f), vec3(0.3f, 0.3f, 0.01f), c.ind);
        c.m.Mesh(g).AddBox(vec3(x, y + 0.02f, c.zR - 0.06f), vec3(0.3f, 0.3f, 0.01f), c.ind);
    }
    // These nodes carry no mesh, only a position a little outside the body, so a light placed
    // there isn't buried in the bodywork.
    c.m.Add("LampuDepan", lamps, vec3(0, y, c.zF + 0.1f));
    c.m.Add("LampuJauh", lamps, vec3(0, y + 0.05f, c.zF + 0.1f));
    c.m.Add("LampuBelakang", lamps, vec3(0, y + 0.35f, c.zR - 0.1f));
    c.m.Add("Reting", lamps, vec3(0, y, 0));
    // The roof light bar: one long lens whose faces each take a whole frame of the strobe
    // sheet; the strip: small flashers either side of the grille. Both show the strobe
    // materials; the housing stays black.
    float top = s.style == VehicleStyle::Truck ? s.floorY + 2.6f : s.height;
    // The school bus's roof begins 1.95 behind the nose, so the bar has to go back to 2.0; at 0.6
    // it would float over the bonnet.
    float zs = s.style == VehicleStyle::SchoolBus ? c.zF - 2.0f : c.zF - 0.6f;
    c.m.Mesh(c.m.Add("StroboBase", lamps))
        .AddBox(vec3(0, top + 0.02f, zs), vec3(1.5f, 0.05f, 0.2f), c.trim, 0.01f);
    MeshBuilder& bar = c.m.Mesh(c.m.Add("StroboLamp", lamps));
    bar.SetUv({UvMode::Unit});
    // The housing tops out at top + 0.045, which is exactly where this lens begins, so the two
    // heights should be changed together.
    bar.AddBox(vec3(0, top + 0.1f, zs), vec3(1.4f, 0.11f, 0.16f), c.strobe, 0.02f);
    MeshBuilder& strip = c.m.Mesh(c.m.Add("StroboList", lamps));
    strip.SetUv({UvMode::Unit});
    // 0.225 of the width is half the grille made in BuildPlayerVehicle. On a 2.5 wide body the
    // grille ends at 0.5625 and the first flasher starts at 0.6025, a 4 cm gap; the 0.16 step
    // leaves the same gap before the second.
    for (float sd : {-1.0f, 1.0f})
        for (float dx : {0.0f, 0.16f})
            strip.AddBox(vec3(sd * (s.width * 0.225f + 0.1f + dx), s.floorY + 0.55f, c.zF + 0.035f),
                         vec3(0.12f, 0.07f, 0.02f), c.strobe);
    c.m.Add("Dummy", lamps);
}

// Builds a node for each wheel with the tyre, rims and arch below it. The wheel's origin is its
// centre at height r, so the tyre meets the ground at y = 0.
void Wheels(Ctx& c) {
    const VehicleBlueprint& s = c.s;
    float r = s.wheelRadius, w = 0.32f, hw = s.width * 0.5f - w * 0.5f + 0.06f;  // tyre face 6 cm proud
    int wheels = c.m.Add("Wheels", 0);
    struct W {
        const char* name;
        float z;
        float side;
    };
    std::vector<W> list = {{"Wheel_FL", s.frontAxleZ, -1},
                           {"Wheel_FR", s.frontAxleZ, 1},
                           {"Wheel_RL", s.rearAxleZ, -1},
                           {"Wheel_RR", s.rearAxleZ, 1}};
    // The extra axle follows 1.35 behind the rear one: the coach's rear axle at -2.40 puts it at
    // -3.75.
    if (s.tagAxle) {
        list.push_back({"Wheel_RL2", s.rearAxleZ - 1.35f, -1});
        list.push_back({"Wheel_RR2", s.rearAxleZ - 1.35f, 1});
    }
    for (auto& wl : list) {
        int n = c.m.Add(wl.name, wheels, vec3(wl.side * hw, r, wl.z));
        // "front" is read from the sign of z, so a blueprint must keep its front axle ahead of the
        // origin and its rear axle behind it.
        c.m.node(n).extras = {{"radius", r}, {"front", wl.z > 0}};
        int tyre = c.m.Add("Tyre", n);
        c.m.Mesh(tyre).AddTyre(vec3(0), r, w, c.rubber, 22);
        // The rims ride on the tyre, so the camber roll the tyre takes tilts them with it.
        for (int k = 0; k < 5; ++k) {
            int rim = c.m.Add("Rim" + std::to_string(k), tyre);
            BuildRim(c.m.Mesh(rim), k, r, w, c.chrome, c.trim, wl.side);
            c.m.node(rim).extras = {{"active", k == 0}, {"rimStyle", k}};
        }
        // dark arch behind the wheel so the body reads as cut out
        int arch = c.m.Add("Arch", n);
        // This offset cancels the wheel's own inset: half the width + 0.06 - 0.055 puts the plate
        // 5 mm outside the body side at any width. It is thus visible on the body but well behind
        // the tyre's face, and at 2.1 r by 2.3 r it shows as a dark edge around the tyre.
        c.m.Mesh(arch).AddBox(vec3(wl.side * (w * 0.5f - 0.055f), r * 0.05f, 0),
                              vec3(0.01f, r * 2.1f, r * 2.3f), c.trim, 0.0f);
    }
}

// Makes three variants for each of four groups, all present in the model with only variant 0
// marked active. Names are the group plus the number, such as "SideSkirt2", and the same number is
// kept in the extras.
void BodyKits(Ctx& c) {
    const VehicleBlueprint& s = c.s;
    float hw = s.width * 0.5f, y = s.floorY;
    int kit = c.m.Add("BodyKit", 0);
    const char* groups[] = {"FrontBumper", "RearBumper", "SideSkirt", "Spoiler"};
    float top = s.style == VehicleStyle::Truck ? s.floorY + 2.6f : s.height;
    for (int gi = 0; gi < 4; ++gi) {
        int g = c.m.Add(groups[gi], kit);
        for (int k = 0; k < 3; ++k) {
            int n = c.m.Add(std::string(groups[gi]) + std::to_string(k), g);
            c.m.node(n).extras = {{"active", k == 0}, {"variant", k}};
            MeshBuilder& b = c.m.Mesh(n);
            // The variant picks the material for its added parts: trim, chrome or livery. The base
            // bumper stays in trim in every variant.
            int mat = k == 1 ? c.chrome : (k == 2 ? c.livery : c.trim);
            switch (gi) {
                case 0:  // front bumper: plain, chrome bar, deep spoiler lip with fog lamps
                    b.AddBox(vec3(0, y + 0.15f, c.zF + 0.06f), vec3(s.width + 0.02f, 0.3f, 0.14f), c.trim,
                             0.04f);
                    if (k == 1)
                        b.AddBox(vec3(0, y + 0.22f, c.zF + 0.14f), vec3(s.width - 0.2f, 0.08f, 0.06f), mat,
                                 0.02f);
                    if (k == 2) {
                        b.AddBox(vec3(0, y - 0.03f, c.zF + 0.1f), vec3(s.width, 0.12f, 0.2f), mat, 0.03f);
                        for (float sd : {-1.0f, 1.0f})
                            b.AddCylinder(vec3(sd * (hw - 0.4f), y + 0.05f, c.zF + 0.2f), vec3(0, 0, 1),
                                          0.07f, 0.04f, 12, c.head);
                    }
                    break;
                case 1:
                    b.AddBox(vec3(0, y + 0.15f, c.zR - 0.06f), vec3(s.width + 0.02f, 0.3f, 0.14f), c.trim,
                             0.04f);
                    if (k == 1)
                        b.AddBox(vec3(0, y + 0.22f, c.zR - 0.14f), vec3(s.width - 0.2f, 0.08f, 0.06f), mat,
                                 0.02f);
                    if (k == 2)
                        b.AddBox(vec3(0, y - 0.03f, c.zR - 0.1f), vec3(s.width, 0.14f, 0.2f), mat, 0.03f);
                    break;
                case 2:
                    for (float sd : {-1.0f, 1.0f}) {
                        // Only the gap between the front and rear axle is filled. The city bus has
                        // 6.0 between axles and r = 0.5, so the skirt is 4.7 long and ends 0.65
                        // from each axle, 15 cm clear of the tyre.
                        float len = (s.frontAxleZ - s.rearAxleZ) - s.wheelRadius * 2.6f;
                        float zc = (s.frontAxleZ + s.rearAxleZ) * 0.5f;
                        float depth = k == 0 ? 0.06f : (k == 1 ? 0.1f : 0.16f);
                        // Adding half the depth and taking off 2 cm keeps the inner edge sunk 2 cm
                        // into the body for every depth, so deeper skirts grow outwards only and
                        // leave no gap.
                        b.AddBox(vec3(sd * (hw + depth * 0.5f - 0.02f), y + 0.08f, zc),
                                 vec3(depth, 0.16f + 0.04f * k, len), mat, 0.02f);
                    }
                    break;
                case 3: {
                    float z = c.zR + 0.4f;
                    if (k == 0)
                        b.AddBox(vec3(0, top + 0.04f, z), vec3(s.width - 0.1f, 0.06f, 0.5f), c.trim, 0.02f);
                    if (k == 1) {
                        b.AddBox(vec3(0, top + 0.18f, z - 0.2f), vec3(s.width - 0.1f, 0.05f, 0.4f), mat,
                                 0.02f);
                        for (float sd : {-1.0f, 1.0f})
                            b.AddBox(vec3(sd * (hw - 0.3f), top + 0.09f, z - 0.2f), vec3(0.06f, 0.16f, 0.2f),
                                     c.trim);
                    }
                    if (k == 2) {
                        // A sloping blade that starts flush with the roof and rises 25 cm to the
                        // rear, its corners ordered to face up and forward; the upright board
                        // after it closes the high end.
                        b.AddPolygon({vec3(-hw + 0.05f, top, z + 0.6f), vec3(hw - 0.05f, top, z + 0.6f),
                                      vec3(hw - 0.05f, top + 0.25f, z - 0.3f),
                                      vec3(-hw + 0.05f, top + 0.25f, z - 0.3f)},
                                     mat);
                        b.AddBox(vec3(0, top + 0.12f, z - 0.3f), vec3(s.width - 0.1f, 0.25f, 0.03f), mat);
                    }
                    break;
                }
            }
        }
    }
}

// Walls, ceiling and back wall inside the body, so the driver's view shows a cabin rather
// than the world through the body's culled inner faces. Window bands and doorways stay open.
void Lining(Ctx& c, int interior, float fy) {
    const VehicleBlueprint& s = c.s;
    const bool truck = s.style == VehicleStyle::Truck;
    const float hw = s.width * 0.5f - 0.05f;
    const float ceil = truck ? s.floorY + 2.5f : s.height - 0.1f;
    // the front slopes in under the roof (by style); the truck has only its cab
    const float frontGap[] = {0.4f, 0.85f, 0.4f, 1.15f, 1.5f, 0.4f};
    const float z1 = c.zF - frontGap[static_cast<int>(s.style)], z0 = truck ? c.zF - 2.3f : c.zR + 0.12f;
    int lining = c.m.Mat(pal::Solid("Lining", 0.78f, 0.76f, 0.72f, 0.9f));
    int roof = c.m.Mat(pal::Solid("Ceiling", 0.88f, 0.87f, 0.84f, 0.9f));
    MeshBuilder& b = c.m.Mesh(c.m.Add("Lining", interior));
    // heights between the window bands
    std::vector<vec2> solid;
    float y = fy;
    // Expects the bands from bottom to top. The city bus has its floor at 0.44, one band from 1.52
    // to 2.80 and its ceiling at 3.00, leaving solid strips 0.44 to 1.52 and 2.80 to 3.00.
    for (vec2 band : c.windowBands) {
        if (band.x > y) solid.push_back({y, band.x});
        y = std::max(y, band.y);
    }
    if (ceil > y) solid.push_back({y, ceil});
    for (float side : {-1.0f, 1.0f}) {
        // z spans of this side between its doorways
        std::vector<vec2> spans = {{z0, z1}};
        // Each door splits every remaining span into the part behind it and the part ahead,
        // dropping what is empty, so the order of doors doesn't matter. On the city bus's left
        // side the doors at 4.15 to 5.25 and -1.15 to 0.05 leave -6.43 to -1.15 and 0.05 to 4.15.
        for (vec3 d : c.doorways) {
            if (d.x != side) continue;
            std::vector<vec2> cut;
            for (vec2 sp : spans) {
                if (d.y > sp.x) cut.push_back({sp.x, std::min(sp.y, d.y)});
                if (d.z < sp.y) cut.push_back({std::max(sp.x, d.z), sp.y});
            }
            spans = cut;
        }
        for (vec2 sp : spans)
            for (vec2 h : solid)
                if (sp.y - sp.x > 0.05f)
                    b.AddOriented({vec3(side * hw, h.x, sp.x), vec3(side * hw, h.x, sp.y),
                                   vec3(side * hw, h.y, sp.y), vec3(side * hw, h.y, sp.x)},
                                  vec3(-side, 0, 0), lining);
    }
    b.AddOriented({vec3(-hw, ceil, z0), vec3(hw, ceil, z0), vec3(hw, ceil, z1), vec3(-hw, ceil, z1)},
                  vec3(0, -1, 0), roof);
    // the back wall, open where the rear window is
    std::vector<vec2> back = truck ? std::vector<vec2>{{fy, ceil}}
                                   : std::vector<vec2>{{fy, s.height - 1.1f}, {s.height - 0.35f, ceil}};
    for (vec2 h : back)
        b.AddOriented({vec3(-hw, h.x, z0), vec3(hw, h.x, z0), vec3(hw, h.y, z0), vec3(-hw, h.y, z0)},
                      vec3(0, 0, 1), lining);
}

// Places the whole cabin from three values: the floor height fy, the dash position dashZ and the
// driver's x. Moving dashZ therefore moves dials, wheel, eyes and seats together and keeps the
// driver's view. The outside mirrors are made here too, but under the root instead of the
// interior.
void Cab(Ctx& c) {
    const VehicleBlueprint& s = c.s;
    float hw = s.width * 0.5f, fy = s.floorY + 0.12f;
    bool hood = s.style == VehicleStyle::SchoolBus;
    // With a bonnet the windscreen stands 1.45 behind the nose, so the dash moves back to stay
    // behind it.
    float dashZ = hood ? c.zF - 1.8f : c.zF - 0.45f;
    float driverX = hw - 0.65f;  // right-hand drive
    int interior = c.m.Add("Interior", 0);
    int floor = c.m.Add("Floor", interior);
    float floorLen = (s.style == VehicleStyle::Truck ? 2.0f : c.zF - c.zR - 0.3f);
    c.m.Mesh(floor).AddBox(vec3(0, fy, c.zF - 0.15f - floorLen / 2), vec3(s.width - 0.1f, 0.04f, floorLen),
                           c.plastic);
    Lining(c, interior, fy);
    int dash = c.m.Add("Dashboard", interior);
    {
        // A bus's dashboard: a low shelf across the cab, a hooded binnacle of dials before the
        // driver, a switch console for the doors and lights at the driver's side and the
        // column up to a big, flat wheel, all below the windscreen's foot.
        MeshBuilder& d = c.m.Mesh(dash);
        int top = c.m.Mat(pal::Solid("DashTop", 0.13f, 0.14f, 0.16f, 0.9f));
        int face = c.m.Mat(pal::Solid("DialFace", 0.06f, 0.07f, 0.08f, 0.4f));
        int bezel = c.m.Mat(pal::Glow("DialRing", 0.75f, 0.8f, 0.9f));
        int needle = c.m.Mat(pal::Glow("DialNeedle", 1.0f, 0.35f, 0.1f));
        d.AddBox(vec3(0, fy + 0.85f, dashZ), vec3(s.width - 0.15f, 0.35f, 0.45f), c.plastic, 0.05f);
        d.AddBox(vec3(0, fy + 1.035f, dashZ + 0.02f), vec3(s.width - 0.2f, 0.03f, 0.42f), top, 0.01f);
        // the binnacle under its hood, facing the driver
        const float by = fy + 1.1f;
        d.AddBox(vec3(driverX, by, dashZ - 0.12f), vec3(0.72f, 0.16f, 0.26f), c.trim, 0.02f);
        d.AddBox(vec3(driverX, by + 0.1f, dashZ - 0.1f), vec3(0.78f, 0.04f, 0.34f), top, 0.01f);
        // The rear face of the binnacle is at dashZ - 0.25. Ring, dial and needle each reach a few
        // millimetres nearer the driver than the one before, so none is hidden or flickers; the
        // dial's smaller radius leaves a 12 mm glowing ring.
        for (float gx : {-0.17f, 0.17f}) {
            d.AddCylinder(vec3(driverX + gx, by, dashZ - 0.252f), vec3(0, 0, 1), 0.1f, 0.008f, 20, bezel);
            d.AddCylinder(vec3(driverX + gx, by, dashZ - 0.258f), vec3(0, 0, 1), 0.088f, 0.006f, 20, face);
            d.AddBox(vec3(driverX + gx - 0.03f, by + 0.02f, dashZ - 0.264f), vec3(0.07f, 0.01f, 0.004f),
                     needle);
        }
        for (float gx : {-0.32f, 0.0f, 0.32f})
            d.AddCylinder(vec3(driverX + gx, by - 0.02f, dashZ - 0.255f), vec3(0, 0, 1), 0.035f, 0.01f, 12,
                          bezel);
        // the switch console towards the door, buttons in rows
        const float cx = driverX - 0.6f;
        d.AddBox(vec3(cx, fy + 1.0f, dashZ - 0.25f), vec3(0.42f, 0.12f, 0.36f), c.trim, 0.02f);
        const MaterialDef keys[] = {
            pal::Glow("SwitchGreen", 0.1f, 0.8f, 0.3f), pal::Glow("SwitchRed", 0.9f, 0.15f, 0.1f),
            pal::Glow("SwitchAmber", 1.0f, 0.65f, 0.1f), pal::Solid("SwitchGrey", 0.5f, 0.5f, 0.52f, 0.6f)};
        // Offsetting the second row by two colours keeps equal ones from standing in line: the
        // first row runs green, red, amber, grey, green and the second amber, grey, green, red,
        // amber.
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 5; ++k)
                d.AddBox(vec3(cx - 0.16f + k * 0.08f, fy + 1.07f, dashZ - 0.35f + row * 0.1f),
                         vec3(0.05f, 0.02f, 0.05f), c.m.Mat(keys[(k + row * 2) % 4]), 0.005f);
        // the fare box on its post at the driver's side of the entrance
        if (s.style != VehicleStyle::Truck) {
            d.AddCylinder(vec3(cx - 0.25f, fy + 0.5f, dashZ - 0.75f), vec3(0, 1, 0), 0.025f, 1.0f, 8,
                          c.steel);
            d.AddBox(vec3(cx - 0.25f, fy + 1.1f, dashZ - 0.75f), vec3(0.24f, 0.28f, 0.2f), c.trim, 0.02f);
            d.AddBox(vec3(cx - 0.25f, fy + 1.15f, dashZ - 0.852f), vec3(0.16f, 0.07f, 0.004f),
                     c.m.Mat(pal::Glow("FareScreen", 0.3f, 0.9f, 0.5f)));
        }
    }
    // steering wheel: pivot on the column, turns about its own axis (local z). A bus's wheel is
    // big and lies flat, close to the driver's lap.
    vec3 col = glm::normalize(vec3(0, 0.95f, -1));
    quat tilt = FromTo(vec3(0, 0, -1), col);
    const vec3 hub(driverX, fy + 1.1f, dashZ - 0.45f);  // its upper rim shows above the HUD gauges
    c.m.Mesh(dash).AddCylinder(hub + col * 0.25f, -col, 0.045f, 0.5f, 10,
                               c.trim);  // the column into the dash
    int setir = c.m.Add("Setir", interior, hub, tilt);
    MeshBuilder ring;
    std::vector<vec2> torus;
    // Eleven points for ten segments: the last repeats the first and closes the tube. The tube is
    // 2.6 cm in radius around a ring of 25 cm.
    for (int i = 0; i <= 10; ++i) {
        float t = -kPi * 0.5f + 2 * kPi * i / 10;
        torus.push_back({0.25f + 0.026f * std::cos(t), 0.026f * std::sin(t)});
    }
    ring.AddLatheX(vec3(0), torus, 28, c.rubber, true);
    ring.AddCylinder(vec3(0.02f, 0, 0), vec3(1, 0, 0), 0.08f, 0.06f, 14, c.plastic);
    ring.AddCylinder(vec3(0.052f, 0, 0), vec3(1, 0, 0), 0.06f, 0.006f, 14,
                     c.m.Mat(pal::Solid("HornPad", 0.55f, 0.1f, 0.08f, 0.5f)));
    ring.AddBox(vec3(0.0f, -0.16f, 0), vec3(0.025f, 0.18f, 0.05f), c.plastic);  // three spokes
    for (float sd : {-1.0f, 1.0f})
        ring.AddBox(vec3(0.0f, 0, sd * 0.16f), vec3(0.025f, 0.05f, 0.18f), c.plastic);
    // lathe runs along x: turn it so the wheel's axis is local z
    quat toZ = FromTo(vec3(1, 0, 0), vec3(0, 0, -1));
    for (auto& v : ring.vertices) v.pos = toZ * v.pos, v.normal = toZ * v.normal;
    c.m.Mesh(setir).Append(ring);
    c.m.node(setir).extras = {{"turnAxis", "z"}, {"maxDegrees", 540}};
    // The driver's eyes look a little down, as a driver does at the road ahead: with the HUD up
    // the dash top, the binnacle's hood and the wheel's upper rim show above the gauges and
    // the road fills the windscreen from the horizon down to the dash.
    c.m.Add("CameraSopir", 0, vec3(driverX, fy + 1.5f, dashZ - 0.85f), AxisAngle(vec3(1, 0, 0), kEyePitch));
    // seats: driver, then passenger rows
    int seats = c.m.Add("Seats", interior);
    auto seat = [&](float x, float z) {
        MeshBuilder& b = c.m.Mesh(seats);
        b.AddBox(vec3(x, fy + 0.45f, z), vec3(0.46f, 0.12f, 0.46f), c.seat, 0.04f);
        b.AddBox(vec3(x, fy + 0.8f, z - 0.22f), vec3(0.46f, 0.65f, 0.1f), c.seat, 0.04f);
        b.AddBox(vec3(x, fy + 0.22f, z), vec3(0.08f, 0.4f, 0.08f), c.steel);
    };
    seat(driverX, dashZ - 1.0f);
    if (s.style != VehicleStyle::Truck) {
        float zStart = dashZ - 2.0f, zEnd = c.zR + 1.0f;
        // Rows go back from 2 m behind the dash until 1 m before the rear wall. The city bus runs
        // from 3.0 to a limit of -5.55, which gives 11 rows of four. The seat centres leave a 40
        // cm aisle on a 2.5 wide body.
        for (float z = zStart; z > zEnd; z -= 0.85f)
            for (float x : {-hw + 0.35f, -hw + 0.82f, hw - 0.82f, hw - 0.35f}) seat(x, z);
        int rails = c.m.Add("Handrails", interior);
        // Twice the row pitch, so a post stands at every second row, and the 0.4 start keeps it in
        // the gap between one row and the next.
        for (float z = zStart + 0.4f; z > zEnd; z -= 1.7f)
            c.m.Mesh(rails).AddCylinder(vec3(-0.3f, fy + 1.0f, z), vec3(0, 1, 0), 0.02f, 2.0f, 8,
                                        c.m.Mat(pal::Solid("Rail", 0.95f, 0.75f, 0.1f, 0.4f)));
    }
    // the inside mirror at the top of the windscreen, turned to the driver, to watch the aisle
    // (a double-decker's lower deck has its own low ceiling: none there)
    if (s.style != VehicleStyle::DoubleDecker) {
        // These are the front ends of the roof lines in SideProfile; the default covers the styles
        // without a case below. A wrong value would hang the mirror outside the glass or away from
        // the roof.
        float topZ = c.zF - 0.35f, topY = s.height;  // where the windscreen meets the roof
        if (hood) topZ = c.zF - 1.95f;
        if (s.style == VehicleStyle::Truck) topZ = c.zF - 0.45f, topY = s.floorY + 2.6f;
        if (s.style == VehicleStyle::Coach) topZ = c.zF - 0.8f;
        if (s.style == VehicleStyle::Minibus) topZ = c.zF - 1.1f;
        const vec3 at(driverX - 0.75f, topY - 0.4f, topZ - 0.12f);
        MeshBuilder& b = c.m.Mesh(c.m.Add("InsideMirror", interior));
        b.AddBox(at + vec3(0, 0.16f, 0.02f), vec3(0.03f, 0.22f, 0.03f), c.trim);
        b.AddBox(at, vec3(0.34f, 0.11f, 0.04f), c.trim, 0.015f);
        // The mirror glass goes on the -z face, the one turned to the driver.
        b.AddBox(at - vec3(0, 0, 0.021f), vec3(0.3f, 0.08f, 0.004f), c.chrome);
    }
    // mirrors on arms ahead of the front corners
    int spion = c.m.Add("SpionSet", 0);
    float my = hood ? s.floorY + 1.7f : s.height - 0.55f;
    float mz = hood ? c.zF - 1.7f : c.zF + 0.15f;
    for (float sd : {-1.0f, 1.0f}) {
        int mr =
            c.m.Add(sd < 0 ? "Spion_Kiri" : "Spion_Kanan", spion, vec3(sd * (hw + 0.02f), my, mz - 0.2f));
        MeshBuilder& b = c.m.Mesh(mr);
        b.AddBox(vec3(sd * 0.15f, 0.1f, 0.1f), vec3(0.3f, 0.04f, 0.04f), c.trim);
        b.AddBox(vec3(sd * 0.3f, -0.025f, 0.1f), vec3(0.04f, 0.29f, 0.04f), c.trim);  // the elbow down
        b.AddBox(vec3(sd * 0.3f, -0.15f, 0.22f), vec3(0.04f, 0.04f, 0.3f), c.trim);
        b.AddBox(vec3(sd * 0.32f, -0.35f, 0.35f), vec3(0.2f, 0.42f, 0.08f), c.trim, 0.03f);
        b.AddBox(vec3(sd * 0.32f, -0.35f, 0.31f), vec3(0.16f, 0.36f, 0.01f), c.chrome);
    }
}

void Wipers(Ctx& c, float baseY, float zAtBase) {
    // Both arms lie towards +x when parked. The first reaches at most about 0.30 from its pivot at
    // -0.55, so it ends short of the second pivot at 0.35 and the arms don't cross.
    for (auto [name, x] : {std::pair{"wiper-kiri", -0.55f}, std::pair{"wiper-kanan", 0.35f}}) {
        int w = c.m.Add(name, 0, vec3(x, baseY, zAtBase + 0.04f));
        // Parked along the foot of the windscreen, out of the driver's view; the sweep lifts it
        // to upright and back.
        MeshBuilder arm;
        arm.AddBox(vec3(0.0f, 0.42f, 0), vec3(0.025f, 0.85f, 0.02f), c.trim);
        arm.AddBox(vec3(0.03f, 0.45f, 0.015f), vec3(0.03f, 0.8f, 0.015f), c.rubber);
        const quat park = glm::angleAxis(glm::radians(-kWiperSweep), vec3(0, 0, 1));
        // The parked angle is put into the vertices and the node keeps no rotation of its own, so
        // zero means parked and the sweep can be applied directly to the node.
        for (auto& v : arm.vertices) v.pos = park * v.pos, v.normal = park * v.normal;
        MeshBuilder& b = c.m.Mesh(w);
        b.Append(arm);
        b.AddCylinder(vec3(0, 0, -0.01f), vec3(0, 0, 1), 0.03f, 0.04f, 8, c.trim);
        c.m.node(w).extras = {{"sweepAxis", "z"}, {"sweepDegrees", 80}};
    }
    c.m.Add("wiper_Suara", 0, vec3(0, baseY, zAtBase));
}

}  // namespace

// Builds the complete model for one blueprint. Body, windows and doors come first because they
// fill the lists that Cab needs; the helpers after that only add nodes. Parts that move or switch
// get their own nodes, and the fixed bodywork goes into the single "Body" mesh.
Model BuildPlayerVehicle(const VehicleBlueprint& s) {
    Model m(s.name);
    std::string liv = "Resources/Livery/Livery-" + std::to_string(s.livery) + ".png";
    Ctx c{m,
          s,
          m.Mat(pal::Textured("Livery", liv, 0.35f)),
          m.Mat(pal::Glass()),
          m.Mat(pal::Trim()),
          m.Mat(pal::Rubber()),
          m.Mat(pal::Chrome()),
          m.Mat(pal::Steel()),
          m.Mat(pal::Seat()),
          m.Mat(pal::Plastic()),
          m.Mat(pal::HeadLamp()),
          m.Mat(pal::TailLamp()),
          m.Mat(pal::Indicator()),
          m.Mat(pal::Strobe()),
          s.frontAxleZ +
              (s.style == VehicleStyle::SchoolBus ? 1.5f : (s.style == VehicleStyle::Truck ? 1.35f : 2.4f)),
          0};
    // The nose is set from the front axle plus an overhang by style, and the tail follows from the
    // length. For the city bus that is 3.05 + 2.4 = 5.45 and 5.45 - 12 = -6.55.
    c.zR = c.zF - s.length;
    float hw = s.width * 0.5f, y0 = s.floorY, H = s.height;
    int body = m.Add("Body", 0);
    // Still written to after CargoBox and LoadSlot have been added, so the code needs mesh
    // references to stay valid while the model gains nodes.
    MeshBuilder& b = m.Mesh(body);
    UvMap side;
    side.mode = UvMode::SideZY;
    // The livery picture is stretched over the full length and height of the body. The mapping is
    // reset after the extrusion, or the glass and trim added to the same mesh would be mapped from
    // it too.
    side.zRange = {c.zR, c.zF};
    side.yRange = {y0, s.style == VehicleStyle::Truck ? y0 + 2.6f : H};
    side.rect = {1, 0, 0, 1};  // the picture's left edge is the front on the left side
    b.SetUv(side);
    b.ExtrudeProfileX(SideProfile(s, c.zF, c.zR), s.width, c.livery, 0.07f);
    b.ResetUv();
    float winY0 = y0 + 1.2f, winY1 = H - 0.3f;
    float wsBase = y0 + 1.05f, wsZ = c.zF;
    if (s.style == VehicleStyle::DoubleDecker) {  // two decks of windows
        Windows(c, b, y0 + 1.15f, y0 + 2.0f, c.zR + 0.5f, c.zF - 1.4f, 6);
        Windows(c, b, H - 1.25f, H - 0.3f, c.zR + 0.5f, c.zF - 0.3f, 7);
        c.windowBands = {{y0 + 1.15f, y0 + 2.0f}, {H - 1.25f, H - 0.3f}};
    } else if (s.style == VehicleStyle::SchoolBus) {
        Windows(c, b, y0 + 1.45f, H - 0.25f, c.zR + 0.4f, c.zF - 2.1f, 8);
        c.windowBands = {{y0 + 1.45f, H - 0.25f}};
        // Moves the windscreen's foot to the rear end of the bonnet, the same point as in
        // SideProfile. The wipers and the glass both take these two values, so they move along.
        wsBase = y0 + 1.35f, wsZ = c.zF - 1.45f;
    } else if (s.style == VehicleStyle::Truck) {
        Windows(c, b, y0 + 1.45f, y0 + 2.3f, c.zF - 1.5f, c.zF - 0.35f, 1);
        c.windowBands = {{y0 + 1.45f, y0 + 2.3f}};
        wsBase = y0 + 1.1f;
        // cargo box with its own picture mapping, and the load slot inside
        float bz0 = c.zR, bz1 = c.zF - 2.4f;
        int box = m.Add("CargoBox", 0);
        UvMap boxSide = side;
        boxSide.zRange = {bz0, bz1};
        boxSide.yRange = {y0 + 0.1f, H};
        m.Mesh(box).SetUv(boxSide);
        m.Mesh(box).ExtrudeProfileX({{bz0, y0 + 0.1f}, {bz1, y0 + 0.1f}, {bz1, H}, {bz0, H}}, s.width,
                                    c.livery, 0.04f);
        m.Mesh(box).ResetUv();
        m.Mesh(box).AddBox(vec3(0, y0 - 0.05f, (bz0 + bz1) / 2), vec3(1.0f, 0.15f, bz1 - bz0), c.trim);
        m.Add("LoadSlot", 0, vec3(0, y0 + 0.2f, (bz0 + bz1) / 2));
    } else {
        Windows(c, b, winY0, winY1, c.zR + 0.45f, c.zF - (s.style == VehicleStyle::Minibus ? 1.2f : 0.6f),
                s.style == VehicleStyle::Minibus ? 4 : 7);
        c.windowBands = {{winY0, winY1}};
    }
    // windscreen and rear window
    float wsTop = s.style == VehicleStyle::Truck
                      ? y0 + 2.3f
                      : (s.style == VehicleStyle::SchoolBus ? H - 0.15f : H - 0.35f);
    // How far the top of the glass lies behind its foot. The destination sign and its housing use
    // the same value, so they stay in line with the leaning glass.
    float rake = s.style == VehicleStyle::Coach ? 0.3f : (s.style == VehicleStyle::Minibus ? 0.8f : 0.1f);
    b.AddOriented(
        {vec3(-hw + 0.1f, wsBase + 0.05f, wsZ + 0.012f), vec3(hw - 0.1f, wsBase + 0.05f, wsZ + 0.012f),
         vec3(hw - 0.12f, wsTop, wsZ - rake + 0.012f), vec3(-hw + 0.12f, wsTop, wsZ - rake + 0.012f)},
        vec3(0, 0.2f, 1), c.glass);
    if (s.style != VehicleStyle::Truck)
        b.AddOriented({vec3(-hw + 0.2f, H - 1.1f, c.zR - 0.01f), vec3(hw - 0.2f, H - 1.1f, c.zR - 0.01f),
                       vec3(hw - 0.2f, H - 0.35f, c.zR - 0.01f), vec3(-hw + 0.2f, H - 0.35f, c.zR - 0.01f)},
                      vec3(0, 0, -1), c.glass);
    // destination sign, grille, number plates, underbody
    if (RearEngined(s.style)) {
        b.AddBox(vec3(0, H - 0.22f, wsZ - rake + 0.03f), vec3(s.width * 0.7f, 0.2f, 0.03f),
                 m.Mat(pal::Glow("SignLed", 1.0f, 0.6f, 0.1f)));
        // its housing, so the driver sees a dark box instead of the glowing back of the board
        b.AddBox(vec3(0, H - 0.22f, wsZ - rake - 0.04f), vec3(s.width * 0.72f, 0.24f, 0.08f), c.plastic,
                 0.01f);
    }
    b.AddBox(vec3(0, y0 + 0.55f, c.zF + 0.02f), vec3(s.width * 0.45f, 0.3f, 0.03f), c.trim, 0.01f);
    int plate = m.Mat(pal::Solid("Plate", 0.95f, 0.95f, 0.92f, 0.5f));
    // the front plate between the bumper's top and the grille's foot, clear of every bumper kit
    b.AddBox(vec3(0, y0 + 0.37f, c.zF + 0.09f), vec3(0.52f, 0.12f, 0.02f), plate);
    // a rear-engined bus carries its rear plate on the engine cover (below), which would hide it here
    if (!RearEngined(s.style)) b.AddBox(vec3(0, y0 + 0.5f, c.zR - 0.03f), vec3(0.52f, 0.12f, 0.02f), plate);
    // Spans 0.35 to 0.85 of the floor height, so it stays clear of both ground and floor at any
    // floorY: 0.11 to 0.27 for the city bus.
    b.AddBox(vec3(0, y0 * 0.6f, (c.zF + c.zR) / 2), vec3(s.width - 0.5f, y0 * 0.5f, s.length - 1.0f), c.trim);

    // passenger doors: front door on both sides (right for the crew), and a middle door on the kerb side
    float doorTop = s.style == VehicleStyle::SchoolBus
                        ? H - 0.3f
                        : (s.style == VehicleStyle::Truck ? y0 + 2.35f : H - 0.4f);
    float doorLen = s.style == VehicleStyle::Minibus ? 0.8f : 1.1f;
    float frontDoorZ = s.style == VehicleStyle::SchoolBus
                           ? c.zF - 1.55f
                           : (s.style == VehicleStyle::Truck ? c.zF - 0.35f : c.zF - 0.2f);
    bool glassy = s.style != VehicleStyle::Truck;
    if (s.style == VehicleStyle::Truck) {
        Door(c, "Pintu_Kiri", -1, frontDoorZ, frontDoorZ - 1.0f, y0 + 0.3f, doorTop, false);
        Door(c, "Pintu_Kanan", 1, frontDoorZ, frontDoorZ - 1.0f, y0 + 0.3f, doorTop, false);
    } else {
        Door(c, "Pintu_Kiri", -1, frontDoorZ, frontDoorZ - doorLen, y0 + 0.05f, doorTop, glassy);
        // Shorter and set higher than the passenger door opposite, at 0.8 long, with a painted
        // lower panel.
        Door(c, "Pintu_Kanan", 1, frontDoorZ - 0.1f, frontDoorZ - 0.9f, y0 + 0.25f, doorTop - 0.2f, false);
        if (s.style == VehicleStyle::CityBus || s.style == VehicleStyle::DoubleDecker) {
            // Centred 0.6 behind the midpoint of the axles. For the city bus that is -0.55, an
            // opening from -1.15 to 0.05.
            float mz = (s.frontAxleZ + s.rearAxleZ) * 0.5f - 0.6f;
            Door(c, "Pintu_Tengah", -1, mz + 0.6f, mz - 0.6f, y0 + 0.05f, doorTop, true);
        }
    }
    // engine cover at the back (bonnet for the school bus and truck), hinged at the top
    {
        bool rearEngine = RearEngined(s.style);
        vec3 pivot = rearEngine
                         ? vec3(0, y0 + 1.0f, c.zR - 0.04f)
                         : vec3(0, y0 + 1.15f, c.zF - (s.style == VehicleStyle::SchoolBus ? 1.4f : 0.3f));
        int n = m.Add("Pintu_Mesin", 0, pivot);
        MeshBuilder& e = m.Mesh(n);
        if (rearEngine) {
            e.AddBox(vec3(0, -0.4f, 0), vec3(s.width - 0.6f, 0.8f, 0.05f), c.livery, 0.02f);
            for (int i = 0; i < 4; ++i)
                e.AddBox(vec3(0, -0.15f - i * 0.12f, -0.03f), vec3(s.width - 0.9f, 0.04f, 0.02f), c.trim);
            // the rear plate under the louvres, above the bumper, swinging up with the cover
            e.AddBox(vec3(0, -0.62f, -0.035f), vec3(0.52f, 0.12f, 0.02f), plate);
        } else if (s.style == VehicleStyle::SchoolBus) {
            // The pivot is at the windscreen end, so the bonnet lies forward of it and its front
            // edge lifts.
            e.AddBox(vec3(0, 0.22f, 0.7f), vec3(s.width - 0.3f, 0.05f, 1.4f), c.livery, 0.03f);
        } else {
            e.AddBox(vec3(0, 0, 0.2f), vec3(s.width - 0.4f, 0.03f, 0.05f), c.trim);
        }
        m.node(n).extras = {{"hinge", "top"}};
    }
    // luggage bay door between the axles on the kerb side, hinged at the top
    {
        // With an extra rear axle the bay is moved 0.6 forward: the coach's centre goes from 0.65
        // to 1.25, and the 2 m door covers 0.25 to 2.25.
        float zc = (s.frontAxleZ + s.rearAxleZ) * 0.5f + (s.tagAxle ? 0.6f : 0.0f);
        float bayH = s.style == VehicleStyle::Coach ? 0.75f : 0.35f;
        int n = m.Add("Pintu_Bagasi", 0, vec3(-hw - 0.035f, y0 + bayH + 0.1f, zc));
        m.Mesh(n).AddBox(vec3(0, -bayH * 0.5f, 0), vec3(0.04f, bayH, 2.0f), c.livery, 0.02f);
        m.Mesh(n).AddBox(vec3(-0.03f, -bayH + 0.08f, 0), vec3(0.03f, 0.04f, 0.3f), c.chrome);
        m.node(n).extras = {{"hinge", "top"}};
        // The truck already has its LoadSlot in the cargo box, so the name occurs once in each
        // vehicle.
        if (s.style != VehicleStyle::Truck) m.Add("LoadSlot", 0, vec3(0, y0 + 0.25f, zc));
    }
    Wipers(c, wsBase + 0.08f, wsZ);
    Lamps(c);
    Cab(c);
    Wheels(c);
    BodyKits(c);
    vec3 lo, hi;
    m.Bounds(lo, hi);
    float colTop = H;
    // The collider box starts at floorY and not at the ground, so the wheels reach out below it.
    // For the city bus its centre is y 1.71, z -0.55 and its height 2.78; the centre isn't at z =
    // 0 because the overhangs differ.
    m.node(0).extras = {
        {"displayName", s.displayName},
        {"collider",
         {{"center", {0, (y0 + colTop) / 2, (c.zF + c.zR) / 2}}, {"size", {s.width, colTop - y0, s.length}}}},
        {"wheelRadius", s.wheelRadius},
        {"wheelbase", s.frontAxleZ - s.rearAxleZ},
        {"frame", "glTF (x negated from the game frame)"}};
    return m;
}

}  // namespace ew::content
