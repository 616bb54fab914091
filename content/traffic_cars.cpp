/*
 * Holds the table of traffic car shapes and turns one row of it into a finished model.
 * BuildTrafficCar picks a row by index, places the body's front and rear ends around the midpoint
 * between the axles, extrudes the outline that Profile returns, then adds glass, trim, lamps and
 * wheels. The root's extras carry the collider and wheel sizes, and the scene code reads the
 * collider back for its physics body. The row index also numbers the car and its paint, so names
 * elsewhere depend on the row order.
 */
#include "traffic_cars.h"

#include <string>

#include "palette.h"
#include "player_vehicles.h"

namespace ew::content {

// Built on the first call and kept for the whole run, so callers may hold references to rows. A
// row's position is its identity: row 0 is "Car1" with material "Paint1", so inserting a row in
// the middle renumbers all the cars after it. Append new rows instead.
const std::vector<TrafficCarBlueprint>& TrafficCarBlueprints() {
    static const std::vector<TrafficCarBlueprint> blueprints = {
        {"sedan", 4.6f, 1.80f, 1.45f, 0.32f, 2.70f, {0.80f, 0.80f, 0.82f}},
        {"sedan", 4.4f, 1.75f, 1.42f, 0.31f, 2.60f, {0.10f, 0.10f, 0.12f}},
        {"hatchback", 3.8f, 1.70f, 1.50f, 0.30f, 2.45f, {0.75f, 0.10f, 0.10f}},
        {"hatchback", 3.9f, 1.72f, 1.52f, 0.30f, 2.50f, {0.95f, 0.95f, 0.95f}},
        {"suv", 4.7f, 1.90f, 1.80f, 0.38f, 2.80f, {0.20f, 0.25f, 0.35f}},
        {"suv", 4.5f, 1.85f, 1.75f, 0.37f, 2.70f, {0.55f, 0.45f, 0.32f}},
        {"pickup", 5.2f, 1.85f, 1.80f, 0.38f, 3.10f, {0.90f, 0.90f, 0.88f}},
        {"pickup", 5.0f, 1.80f, 1.75f, 0.36f, 3.00f, {0.15f, 0.35f, 0.20f}},
        {"van", 4.9f, 1.85f, 2.00f, 0.34f, 2.90f, {0.96f, 0.96f, 0.94f}},
        {"van", 4.7f, 1.80f, 1.95f, 0.33f, 2.80f, {0.15f, 0.30f, 0.60f}},
        {"truck", 6.5f, 2.10f, 2.70f, 0.45f, 3.60f, {0.95f, 0.75f, 0.10f}},
        {"truck", 7.0f, 2.20f, 2.90f, 0.46f, 3.90f, {0.25f, 0.45f, 0.75f}},
        {"minibus", 5.8f, 1.95f, 2.30f, 0.36f, 3.30f, {0.95f, 0.95f, 0.95f}},
        {"minibus", 5.5f, 1.90f, 2.25f, 0.35f, 3.20f, {0.20f, 0.55f, 0.35f}},
        {"bus", 11.0f, 2.50f, 3.10f, 0.50f, 5.80f, {0.85f, 0.20f, 0.15f}},
        {"bus", 12.0f, 2.50f, 3.40f, 0.52f, 6.10f, {0.15f, 0.40f, 0.70f}},
        {"sedan", 4.8f, 1.82f, 1.44f, 0.33f, 2.85f, {0.35f, 0.05f, 0.10f}},
        {"hatchback", 3.6f, 1.65f, 1.48f, 0.29f, 2.35f, {0.30f, 0.60f, 0.85f}},
        {"suv", 4.9f, 1.95f, 1.85f, 0.40f, 2.90f, {0.05f, 0.05f, 0.06f}},
        {"van", 5.3f, 1.95f, 2.40f, 0.36f, 3.30f, {0.85f, 0.35f, 0.10f}},
    };
    return blueprints;
}

namespace {
// Returns the body's side outline as (z, y) points, starting at the rear bottom, running forward
// along the sill, then up the nose and back over the roof. Nose and tail points are offsets from
// zF and zR, so a longer car gets a longer roof while its bonnet keeps its shape.
std::vector<vec2> Profile(const TrafficCarBlueprint& c, float zF, float zR, float y0) {
    float H = c.height, L = c.length;
    std::string k = c.kind;
    if (k == "sedan")
        return {{zR, y0},
                {zF, y0},
                {zF, y0 + 0.45f},
                {zF - 0.25f, y0 + 0.62f},
                {zF - 1.15f, y0 + 0.72f},
                {zF - 1.85f, H},
                {zR + 1.3f, H},
                {zR + 0.45f, y0 + 0.75f},
                {zR, y0 + 0.68f}};
    if (k == "hatchback")
        return {{zR, y0},
                {zF, y0},
                {zF, y0 + 0.45f},
                {zF - 0.3f, y0 + 0.62f},
                {zF - 0.95f, y0 + 0.72f},
                {zF - 1.65f, H},
                {zR + 0.35f, H},
                {zR, y0 + 0.6f}};
    if (k == "suv")
        return {{zR, y0},
                {zF, y0},
                {zF, y0 + 0.62f},
                {zF - 0.3f, y0 + 0.8f},
                {zF - 1.0f, y0 + 0.88f},
                {zF - 1.55f, H},
                {zR + 0.2f, H},
                {zR, H - 0.25f}};
    if (k == "pickup")
        return {{zR, y0},
                {zF, y0},
                {zF, y0 + 0.6f},
                {zF - 0.3f, y0 + 0.78f},
                {zF - 1.05f, y0 + 0.85f},
                {zF - 1.5f, H},
                {zF - 2.5f, H},
                {zF - 2.6f, y0 + 0.85f},
                {zR, y0 + 0.85f}};
    if (k == "van" || k == "minibus")
        return {
            {zR, y0},       {zF, y0},        {zF, y0 + 0.55f}, {zF - 0.4f, y0 + 0.8f}, {zF - 1.0f, H - 0.1f},
            {zF - 1.2f, H}, {zR + 0.15f, H}, {zR, H - 0.15f}};
    // Only the cab, the front 2 m, is outlined here; the cargo box is added separately in
    // BuildTrafficCar.
    if (k == "truck")
        return {{zF - 2.0f, y0},        {zF, y0},
                {zF, y0 + 0.9f},        {zF - 0.2f, H - 0.5f},
                {zF - 0.4f, H - 0.35f}, {zF - 2.0f, H - 0.35f}};
    (void)L;
    // Reached by "bus" and also by any kind not matched above, so a misspelt kind in the table
    // silently gets a bus outline.
    return {{zR, y0},        {zF, y0},       {zF, y0 + 0.95f}, {zF - 0.12f, H - 0.3f},
            {zF - 0.35f, H}, {zR + 0.3f, H}, {zR, H - 0.25f}};
}
}  // namespace

// The index must lie within the blueprint table, as it is not checked.
Model BuildTrafficCar(int index) {
    const TrafficCarBlueprint& c = TrafficCarBlueprints()[static_cast<size_t>(index)];
    std::string name = "Car" + std::to_string(index + 1);
    Model m(name);
    // The scene code finds a bus's body material by this name, "Paint" plus the car number, so
    // both places must change together.
    MaterialDef paint = pal::Solid(("Paint" + std::to_string(index + 1)).c_str(), c.color.r, c.color.g,
                                   c.color.b, 0.3f, 0.3f);
    int body = m.Mat(paint), glass = m.Mat(pal::Glass()), trim = m.Mat(pal::Trim()),
        rubber = m.Mat(pal::Rubber()), chrome = m.Mat(pal::Chrome()), head = m.Mat(pal::HeadLamp()),
        tail = m.Mat(pal::TailLamp()), ind = m.Mat(pal::Indicator());
    float overhang = (c.length - c.wheelbase) * 0.5f;
    // The origin stays midway between the axles while the body sits slightly forward. For Car1 the
    // overhang is (4.6 - 2.7) / 2 = 0.95, so zF = 1.35 + 0.9975 = 2.3475 and zR = -2.2525.
    float zF = c.wheelbase * 0.5f + overhang * 1.05f, zR = zF - c.length;
    float y0 = c.wheelRadius * 0.75f, hw = c.width * 0.5f;
    std::string k = c.kind;
    int bn = m.Add("Body", 0);
    MeshBuilder& b = m.Mesh(bn);
    UvMap side;
    side.mode = UvMode::SideZY;
    // The ranges are the body's own extents, so a side picture is fitted to each car's length and
    // height rather than laid out in metres. ResetUv below ends this mapping before the other
    // parts are added.
    side.zRange = {zR, zF};
    side.yRange = {y0, c.height};
    side.rect = {1, 0, 0, 1};
    b.SetUv(side);
    b.ExtrudeProfileX(Profile(c, zF, zR, y0), c.width, body, k == "bus" || k == "truck" ? 0.06f : 0.1f);
    b.ResetUv();
    // glass: a band just outside the greenhouse on each side, a windscreen and a rear screen
    float beltY = k == "bus"
                      ? y0 + 1.0f
                      : (k == "truck" ? y0 + 1.0f : y0 + (k == "sedan" || k == "hatchback" ? 0.78f : 0.92f));
    float roof = (k == "truck") ? c.height - 0.45f : c.height - 0.07f;
    // Ends of the side glass along z, measured from the nose or tail to suit each outline. For
    // Car1 they are -2.2525 + 1.35 = -0.9025 and 2.3475 - 1.75 = 0.5975.
    float gz0 = k == "truck" ? zF - 1.9f : (k == "pickup" ? zF - 2.5f : zR + (k == "sedan" ? 1.35f : 0.4f));
    float gz1 = k == "truck" ? zF - 0.5f : zF - (k == "bus" ? 0.5f : 1.75f);
    for (float sd : {-1.0f, 1.0f}) {
        b.AddBox(vec3(sd * (hw + 0.004f), (beltY + roof) / 2, (gz0 + gz1) / 2),
                 vec3(0.012f, roof - beltY - 0.05f, gz1 - gz0 - 0.1f), glass);
        b.AddBox(vec3(sd * (hw + 0.01f), (beltY + roof) / 2, (gz0 + gz1) / 2 + 0.1f),
                 vec3(0.012f, roof - beltY, 0.07f), trim);
        b.AddBox(vec3(sd * (hw + 0.01f), y0 + 0.35f, zF - overhang), vec3(0.012f, 0.05f, 0.25f), trim);
    }
    b.AddBox(vec3(0, y0 + 0.28f, zF + 0.02f), vec3(c.width * 0.5f, 0.14f, 0.03f), trim, 0.01f);   // grille
    b.AddBox(vec3(0, y0 + 0.08f, zF + 0.03f), vec3(c.width + 0.02f, 0.16f, 0.08f), trim, 0.03f);  // bumper
    b.AddBox(vec3(0, y0 + 0.08f, zR - 0.03f), vec3(c.width + 0.02f, 0.16f, 0.08f), trim, 0.03f);
    // Underbody, from half of y0 up to 0.9 of y0, so it hangs below the sill but clears the
    // ground.
    b.AddBox(vec3(0, y0 * 0.7f, (zF + zR) / 2), vec3(c.width - 0.3f, y0 * 0.4f, c.length - 0.6f), trim);
    if (k == "truck") {
        int box = m.Mat(pal::Solid("CargoWhite", 0.92f, 0.92f, 0.9f, 0.6f));
        // Reaches from the tail to 2.1 m behind the nose, leaving a 0.1 m gap to the cab. Its top
        // is the full height, 0.35 m above the cab roof.
        b.AddBox(vec3(0, (y0 + 0.2f + c.height) / 2, (zR + zF - 2.1f) / 2),
                 vec3(c.width, c.height - y0 - 0.2f, c.length - 2.1f), box, 0.04f);
    }
    if (k == "pickup")
        b.AddBox(vec3(0, y0 + 0.55f, (zR + zF - 2.6f) / 2),
                 vec3(c.width - 0.16f, 0.04f, zF - 2.6f - zR - 0.1f), trim);
    if (k == "bus") {
        // The outer face lies 2 mm beyond the first glass band's, which keeps the two from sharing
        // a plane.
        for (float sd : {-1.0f, 1.0f})
            b.AddBox(vec3(sd * (hw + 0.006f), (beltY + roof - 0.25f) / 2, (zR + 0.4f + zF - 0.5f) / 2),
                     vec3(0.012f, roof - beltY - 0.3f, c.length - 1.0f), glass);
    }
    // lamps as their own nodes so the driver code can switch them
    int lamps = m.Add("Lamps", 0);
    int hl = m.Add("HeadLamps", lamps), tl = m.Add("BrakeLamps", lamps), il = m.Add("Indicators", lamps);
    for (float sd : {-1.0f, 1.0f}) {
        m.Mesh(hl).AddBox(vec3(sd * (hw - 0.25f), y0 + 0.42f, zF - 0.02f), vec3(0.32f, 0.12f, 0.08f), head,
                          0.02f);
        m.Mesh(tl).AddBox(vec3(sd * (hw - 0.18f), y0 + 0.5f, zR + 0.01f), vec3(0.26f, 0.12f, 0.06f), tail,
                          0.02f);
        m.Mesh(il).AddBox(vec3(sd * (hw - 0.05f), y0 + 0.42f, zF - 0.04f), vec3(0.08f, 0.08f, 0.06f), ind,
                          0.01f);
    }
    m.Mesh(hl).AddBox(vec3(0, y0 + 0.12f, zF + 0.08f), vec3(0.45f, 0.1f, 0.01f),
                      m.Mat(pal::Solid("Plate", 0.95f, 0.95f, 0.92f, 0.5f)));
    int wheels = m.Add("Wheels", 0);
    float half = c.wheelbase * 0.5f;
    struct W {
        const char* n;
        float x, z;
    };
    for (auto w : {W{"Wheel_FL", -1, half}, W{"Wheel_FR", 1, half}, W{"Wheel_RL", -1, -half},
                   W{"Wheel_RR", 1, -half}}) {
        float tw = c.wheelRadius * 0.7f;
        // The hub is one radius above the ground, and the tyre's outer face is flush with the body
        // side: for Car1, tw = 0.224 and x = 0.9 - 0.112 = 0.788.
        int n = m.Add(w.n, wheels, vec3(w.x * (hw - tw * 0.5f), c.wheelRadius, w.z));
        m.Mesh(n).AddTyre(vec3(0), c.wheelRadius, tw, rubber, 18);
        // Rim styles repeat every five cars, so Car1 and Car6 share one.
        BuildRim(m.Mesh(n), index % 5, c.wheelRadius, tw, chrome, trim, w.x);
        m.node(n).extras = {{"radius", c.wheelRadius}, {"front", w.z > 0}};
    }
    // The collider starts at y0, not at the ground, so the wheels carry the car. Car1 gets a box
    // from 0.24 to 1.45, centred at 0.845.
    m.node(0).extras = {
        {"kind", c.kind},
        {"collider",
         {{"center", {0, (y0 + c.height) / 2, (zF + zR) / 2}}, {"size", {c.width, c.height - y0, c.length}}}},
        {"wheelRadius", c.wheelRadius},
        {"wheelbase", c.wheelbase}};
    return m;
}

}  // namespace ew::content
