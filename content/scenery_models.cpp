/*
 * Builds the scenery set in code from boxes, cylinders, spheres and flat polygons. SceneryModels
 * is the way in: it returns named entries, each holding a function that builds its model when
 * called. A builder makes a Model, registers materials, adds nodes under a parent index, and fills
 * each node's mesh using those material indices, which are valid only within the same Model. Node
 * 0 is the root and exists as soon as the Model does. Parts that must move or be found later get a
 * node with its origin on the joint, and facts such as colliders or hinges go into node extras.
 */
#include "scenery_models.h"

#include <cmath>

#include "city_looks.h"
#include "city_scenery.h"
#include "palette.h"

namespace ew::content {

namespace {
constexpr float kPi = 3.14159265358979f;

// A limb hangs down from its joint: the node sits on the joint and the mesh reaches to -y.
int Limb(Model& m, const std::string& name, int parent, vec3 joint, vec3 size, int mat, float bevel = 0.02f) {
    // The child of a limb is placed at minus this limb's length, so the two meet at the joint.
    // With size.y = 0.3 the mesh runs from y 0 down to -0.3, and a forearm added at (0, -0.3, 0)
    // starts where it ends. Rotating the node swings the mesh and its children about the joint.
    int n = m.Add(name, parent, joint);
    m.Mesh(n).AddBox(vec3(0, -size.y * 0.5f, 0), size, mat, bevel);
    return n;
}

// Builds a jointed figure facing +z: Hips carry the Spine and legs, and the Spine carries the Head
// and arms. The variant picks shirt, skin, trousers and height through separate remainders, so the
// combinations differ. It must not be negative, because a negative remainder would index outside
// the colour tables.
Model Person(int variant) {
    static const glm::vec3 shirts[] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.8f}, {0.95f, 0.8f, 0.2f},
                                       {0.3f, 0.6f, 0.3f}, {0.9f, 0.9f, 0.9f},  {0.5f, 0.25f, 0.6f}};
    static const glm::vec3 skins[] = {{0.87f, 0.68f, 0.52f}, {0.62f, 0.43f, 0.3f}, {0.45f, 0.3f, 0.2f}};
    Model m("Person" + std::to_string(variant + 1));
    glm::vec3 sc = shirts[variant % 6], sk = skins[variant % 3];
    // The material name carries an index that fixes the colour, so a given shirt or skin name
    // means the same colour in each person model. Skin uses the remainder because there are only
    // three tones: variants 0 and 3 both give Skin0.
    int shirt = m.Mat(pal::Solid(("Shirt" + std::to_string(variant)).c_str(), sc.r, sc.g, sc.b));
    int skin = m.Mat(pal::Solid(("Skin" + std::to_string(variant % 3)).c_str(), sk.r, sk.g, sk.b, 0.7f));
    int pants = m.Mat(pal::Solid(variant % 2 ? "PantsDark" : "PantsJeans", variant % 2 ? 0.15f : 0.2f,
                                 variant % 2 ? 0.15f : 0.28f, variant % 2 ? 0.18f : 0.5f));
    int hair = m.Mat(pal::Solid("Hair", 0.08f, 0.06f, 0.05f));
    int shoe = m.Mat(pal::Solid("Shoe", 0.1f, 0.08f, 0.07f));
    // Gives 0.92, 0.96, 1.00 and 1.04, then repeats, so variant 4 is as tall as variant 0. Only
    // lengths along the body are multiplied by s; widths and depths stay fixed.
    float s = 0.92f + 0.04f * (variant % 4);  // height variety
    // The hip height has to match the leg lengths below. At s = 1 the sole comes out at 0.95 -
    // 0.06 - 0.44 - 0.43 - 0.035 = -0.015, about ground level, so a change to one of these numbers
    // needs a change to the others.
    int hips = m.Add("Hips", 0, vec3(0, 0.95f * s, 0));
    m.Mesh(hips).AddBox(vec3(0, 0, 0), vec3(0.34f, 0.16f, 0.2f), pants, 0.03f);
    int spine = m.Add("Spine", hips, vec3(0, 0.08f, 0));
    m.Mesh(spine).AddBox(vec3(0, 0.27f * s, 0), vec3(0.38f, 0.54f * s, 0.22f), shirt, 0.05f);
    int head = m.Add("Head", spine, vec3(0, 0.56f * s, 0));
    m.Mesh(head).AddBox(vec3(0, 0.04f, 0), vec3(0.08f, 0.08f, 0.08f), skin);
    m.Mesh(head).AddSphere(vec3(0, 0.16f, 0.01f), vec3(0.11f, 0.13f, 0.12f), 5, 8, skin);
    m.Mesh(head).AddSphere(vec3(0, 0.22f, -0.01f), vec3(0.115f, 0.08f, 0.125f), 3, 8, hair);
    // Each pass builds one arm and one leg, with _L on the -x side. The suffix must stay as it is,
    // since the limbs list below and the pose in Cyclist refer to these exact names.
    for (float sd : {-1.0f, 1.0f}) {
        const char* L = sd < 0 ? "_L" : "_R";
        int ua = Limb(m, std::string("UpperArm") + L, spine, vec3(sd * 0.24f, 0.5f * s, 0),
                      vec3(0.1f, 0.3f * s, 0.1f), shirt);
        int la = Limb(m, std::string("LowerArm") + L, ua, vec3(0, -0.3f * s, 0),
                      vec3(0.085f, 0.28f * s, 0.085f), skin);
        // The hand belongs to the forearm's mesh, centred just past its end at -0.28 * s, so it
        // follows the elbow without a node of its own.
        m.Mesh(la).AddBox(vec3(0, -0.31f * s, 0.01f), vec3(0.08f, 0.08f, 0.05f), skin);
        int ul = Limb(m, std::string("UpperLeg") + L, hips, vec3(sd * 0.1f, -0.06f, 0),
                      vec3(0.14f, 0.44f * s, 0.15f), pants);
        int ll = Limb(m, std::string("LowerLeg") + L, ul, vec3(0, -0.44f * s, 0),
                      vec3(0.12f, 0.42f * s, 0.13f), pants);
        // The shoe is part of the lower leg and is shifted 0.05 towards +z, which gives the figure
        // its facing direction.
        m.Mesh(ll).AddBox(vec3(0, -0.43f * s, 0.05f), vec3(0.12f, 0.07f, 0.26f), shoe, 0.02f);
    }
    // Lists the eleven jointed nodes by the names given to Add above; renaming a node means
    // changing it here too. The recorded height follows s, from 1.61 at 0.92 to 1.82 at 1.04.
    m.node(0).extras = {{"limbs",
                         {"Hips", "Spine", "Head", "UpperArm_L", "LowerArm_L", "UpperArm_R", "LowerArm_R",
                          "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"}},
                        {"height", 1.75f * s}};
    return m;
}

// Starts from a finished person, adds a bicycle beside the body under the root, then bends the
// person's joints into a riding pose. Materials, limb list and recorded height all come from
// Person(1), so changes to that variant show up here as well.
Model Cyclist() {
    Model m = Person(1);
    m.node(0).name = "Cyclist";
    int frame = m.Mat(pal::Solid("BikeFrame", 0.1f, 0.5f, 0.8f, 0.4f, 0.5f));
    int rubber = m.Mat(pal::Rubber());
    int bike = m.Add("Bicycle", 0);
    for (auto [n, z] : {std::pair{"WheelFront", 0.55f}, std::pair{"WheelBack", -0.5f}}) {
        // The node sits on the hub with the wheel mesh centred on it, so turning the node about x
        // spins the wheel in place. The hub height equals the tyre radius, 0.34, which puts the
        // tyre on the ground.
        int w = m.Add(n, bike, vec3(0, 0.34f, z));
        m.Mesh(w).AddTyre(vec3(0), 0.34f, 0.05f, rubber, 18);
        m.Mesh(w).AddCylinder(vec3(0), vec3(1, 0, 0), 0.04f, 0.08f, 8, frame);
    }
    MeshBuilder& f = m.Mesh(bike);
    // Spans a tube between two points: the centre is their midpoint, and the axis and length come
    // from the difference. The points must not coincide, because normalizing a zero vector gives
    // no valid direction. The handlebar, from x -0.25 to 0.25, comes out 0.5 long.
    auto bar = [&](vec3 a, vec3 b) {
        vec3 d = b - a;
        f.AddCylinder((a + b) * 0.5f, glm::normalize(d), 0.02f, glm::length(d), 6, frame, false);
    };
    bar({0, 0.34f, -0.5f}, {0, 0.75f, -0.15f});
    bar({0, 0.34f, -0.5f}, {0, 0.38f, 0.1f});
    bar({0, 0.38f, 0.1f}, {0, 0.75f, -0.15f});
    bar({0, 0.75f, -0.15f}, {0, 0.82f, 0.45f});
    bar({0, 0.38f, 0.1f}, {0, 0.82f, 0.45f});
    bar({0, 0.34f, 0.55f}, {0, 0.95f, 0.45f});
    bar({-0.25f, 0.98f, 0.42f}, {0.25f, 0.98f, 0.42f});
    f.AddBox(vec3(0, 0.8f, -0.18f), vec3(0.12f, 0.05f, 0.24f), m.Mat(pal::Trim()));
    // seated pose: hips on the saddle, hands on the bar
    m.node(m.Find("Hips")).position = vec3(0, 0.88f, -0.18f);
    // A negative turn about x swings a hanging limb forward, towards +z. At -60 degrees the thigh
    // points 60 degrees ahead of straight down, and the lower leg and shoe follow because they
    // hang from it.
    for (const char* leg : {"UpperLeg_L", "UpperLeg_R"})
        m.node(m.Find(leg)).rotation = glm::angleAxis(glm::radians(-60.0f), vec3(1, 0, 0));
    // The arms hang from the Spine, so its lean adds to theirs: -55 + 20 leaves them 35 degrees
    // forward of straight down. Changing the lean alone moves the hands off the bar.
    for (const char* arm : {"UpperArm_L", "UpperArm_R"})
        m.node(m.Find(arm)).rotation = glm::angleAxis(glm::radians(-55.0f), vec3(1, 0, 0));
    // The Spine points up rather than down, so here a positive turn about x is the one that leans
    // it forward. Head and arms go with it, while the legs hang from the Hips and stay put.
    m.node(m.Find("Spine")).rotation = glm::angleAxis(glm::radians(20.0f), vec3(1, 0, 0));
    return m;
}

// Builds one of two skeletons from the same arguments. With bird set it makes a body, head, two
// legs and two wings and returns early, so horns has no effect; otherwise it makes a four-legged
// animal with neck, tail and optional horns. The name is also the prefix of the coat and patch
// materials, so animals with different colours need different names. Both kinds face +z.
Model Animal(const std::string& name, float scale, glm::vec3 coat, glm::vec3 patch, bool horns, bool bird) {
    Model m(name);
    int fur = m.Mat(pal::Solid((name + "Coat").c_str(), coat.r, coat.g, coat.b, 0.9f));
    int spot = m.Mat(pal::Solid((name + "Patch").c_str(), patch.r, patch.g, patch.b, 0.9f));
    int dark = m.Mat(pal::Solid("Hoof", 0.12f, 0.1f, 0.08f));
    float s = scale;
    if (bird) {
        int beak = m.Mat(pal::Solid("Beak", 0.95f, 0.7f, 0.1f));
        int comb = m.Mat(pal::Solid("Comb", 0.85f, 0.1f, 0.1f));
        int body = m.Add("Body", 0, vec3(0, 0.28f * s, 0));
        m.Mesh(body).AddSphere(vec3(0), vec3(0.14f, 0.12f, 0.2f) * s, 4, 8, fur);
        m.Mesh(body).AddBox(vec3(0, 0.08f * s, -0.2f * s), vec3(0.06f, 0.16f, 0.08f) * s, spot);
        int head = m.Add("Head", body, vec3(0, 0.12f * s, 0.15f * s));
        m.Mesh(head).AddSphere(vec3(0, 0.06f * s, 0), vec3(0.065f, 0.075f, 0.07f) * s, 4, 8, fur);
        m.Mesh(head).AddBox(vec3(0, 0.06f * s, 0.08f * s), vec3(0.03f, 0.025f, 0.05f) * s, beak);
        m.Mesh(head).AddBox(vec3(0, 0.14f * s, 0.01f * s), vec3(0.015f, 0.05f, 0.07f) * s, comb);
        for (float sd : {-1.0f, 1.0f}) {
            // The feet land on the ground at any scale, because 0.28 - 0.08 - 0.2 = 0 and every
            // term is multiplied by s. Bevel 0 replaces the default of 0.02, which is the full
            // width of this leg at scale 1.
            Limb(m, sd < 0 ? "Leg_L" : "Leg_R", body, vec3(sd * 0.05f * s, -0.08f * s, 0),
                 vec3(0.02f, 0.2f, 0.02f) * s, beak, 0);
            // The wing node is at the side of the body, so a turn of the node flaps the wing from
            // its shoulder.
            int wing = m.Add(sd < 0 ? "Wing_L" : "Wing_R", body, vec3(sd * 0.13f * s, 0.03f * s, 0));
            m.Mesh(wing).AddBox(vec3(0, 0, -0.03f * s), vec3(0.03f, 0.1f, 0.22f) * s, spot, 0.01f);
        }
        return m;
    }
    // Kept in a variable because the leg length and hoof position below are worked out from it;
    // raising the body lengthens the legs to match.
    float bodyY = 0.95f * s;
    int body = m.Add("Body", 0, vec3(0, bodyY, 0));
    m.Mesh(body).AddBox(vec3(0), vec3(0.55f, 0.55f, 1.4f) * s, fur, 0.12f * s);
    m.Mesh(body).AddBox(vec3(0.2f * s, 0.05f * s, 0.2f * s), vec3(0.17f, 0.4f, 0.5f) * s, spot, 0.05f * s);
    int neck = m.Add("Neck", body, vec3(0, 0.15f * s, 0.65f * s));
    m.Mesh(neck).AddBox(vec3(0, 0.05f * s, 0.15f * s), vec3(0.3f, 0.35f, 0.4f) * s, fur, 0.06f * s);
    int head = m.Add("Head", neck, vec3(0, 0.1f * s, 0.35f * s));
    m.Mesh(head).AddBox(vec3(0, -0.05f * s, 0.18f * s), vec3(0.3f, 0.3f, 0.45f) * s, fur, 0.06f * s);
    m.Mesh(head).AddBox(vec3(0, -0.13f * s, 0.38f * s), vec3(0.26f, 0.17f, 0.12f) * s, spot, 0.03f * s);
    for (float sd : {-1.0f, 1.0f}) {
        m.Mesh(head).AddBox(vec3(sd * 0.2f * s, 0.06f * s, 0.05f * s), vec3(0.14f, 0.05f, 0.08f) * s, fur);
        if (horns)
            m.Mesh(head).AddCylinder(vec3(sd * 0.12f * s, 0.16f * s, 0.06f * s), vec3(sd * 0.5f, 1, -0.3f),
                                     0.025f * s, 0.2f * s, 6, m.Mat(pal::Solid("Horn", 0.9f, 0.85f, 0.7f)),
                                     true, 0.005f);
    }
    // The joint is at the rear face of the body, which is 1.4 * s long and so ends at -0.7 * s.
    // The mesh hangs from there, and turning the node swings the tail from its root.
    int tail = m.Add("Tail", body, vec3(0, 0.2f * s, -0.7f * s));
    m.Mesh(tail).AddBox(vec3(0, -0.25f * s, -0.02f * s), vec3(0.05f, 0.5f, 0.05f) * s, fur);
    struct L {
        const char* n;
        float x, z;
    };
    // x and z are only signs here, scaled to the real offsets below. F legs are at +z and R legs
    // at -z, with the second letter giving the side: L is -x, R is +x.
    for (auto l : {L{"Leg_FL", -1, 1}, L{"Leg_FR", 1, 1}, L{"Leg_RL", -1, -1}, L{"Leg_RR", 1, -1}}) {
        // The length leaves 0.08 * s for the hoof. It is built from bodyY, which already contains
        // s, so the last factor scales only x and z; a plain * s would shrink the height twice.
        // For the goat, s = 0.55: the joint is at 0.4125, the leg takes 0.3685 and the hoof 0.044,
        // which ends at 0.
        int leg = Limb(m, l.n, body, vec3(l.x * 0.18f * s, -0.2f * s, l.z * 0.5f * s),
                       vec3(0.14f, bodyY - 0.2f * s - 0.08f * s, 0.14f) * vec3(s, 1, s), fur);
        m.Mesh(leg).AddBox(vec3(0, -(bodyY - 0.2f * s) + 0.04f * s, 0), vec3(0.15f, 0.08f, 0.16f) * s, dark);
    }
    return m;
}

// The remainder of variant by 4 chooses both the shape and the leaf colour, so a larger variant
// repeats a tree under a new name. It must not be negative, or the colour lookup leaves the table.
Model Tree(int variant) {
    Model m("Tree" + std::to_string(variant + 1));
    int bark = m.Mat(pal::Solid("Bark", 0.35f, 0.24f, 0.15f));
    static const glm::vec3 leaves[] = {
        {0.18f, 0.42f, 0.15f}, {0.25f, 0.5f, 0.18f}, {0.12f, 0.35f, 0.18f}, {0.35f, 0.5f, 0.15f}};
    glm::vec3 lc = leaves[variant % 4];
    int leaf = m.Mat(pal::Solid(("Leaves" + std::to_string(variant % 4)).c_str(), lc.r, lc.g, lc.b, 0.9f));
    int leaf2 = m.Mat(pal::Solid(("LeavesLight" + std::to_string(variant % 4)).c_str(), lc.r * 1.2f,
                                 lc.g * 1.15f, lc.b, 0.9f));
    // The reference t is still used after the Foliage node is added, so this relies on Model
    // keeping a mesh in place while nodes are added.
    MeshBuilder& t = m.Mesh(m.Add("Trunk", 0));
    int foliage = m.Add("Foliage", 0);
    MeshBuilder& f = m.Mesh(foliage);
    switch (variant % 4) {
        case 0:  // round broadleaf
            // The trunk is centred at half its length, so it stands from 0 to 3.0. The crown
            // starts at 4.0 - 1.9 = 2.1, so the trunk's top is hidden inside it.
            t.AddCylinder(vec3(0, 1.5f, 0), vec3(0, 1, 0), 0.22f, 3.0f, 8, bark, true, 0.15f);
            f.AddSphere(vec3(0, 4.0f, 0), vec3(2.2f, 1.9f, 2.2f), 5, 9, leaf);
            f.AddSphere(vec3(0.9f, 4.8f, 0.4f), vec3(1.3f, 1.1f, 1.3f), 4, 8, leaf2);
            f.AddSphere(vec3(-0.8f, 4.6f, -0.6f), vec3(1.2f, 1.0f, 1.2f), 4, 8, leaf2);
            break;
        case 1:  // conifer
            t.AddCylinder(vec3(0, 1.0f, 0), vec3(0, 1, 0), 0.2f, 2.0f, 7, bark, true, 0.14f);
            // Three cones at heights 1.5, 3.1 and 4.7 with radii 2.0, 1.5 and 1.0. The 1.6 step is
            // shorter than the 2.6 cone height, so the tiers overlap and leave no gaps.
            for (int i = 0; i < 3; ++i)
                f.AddCone(vec3(0, 1.5f + i * 1.6f, 0), 2.0f - i * 0.5f, 2.6f, 9, i % 2 ? leaf2 : leaf);
            break;
        case 2:  // palm
            // The trunk leans along +x. Half its length along the axis is about (0.3, 2.99), so
            // the foot is at the origin and the top near (0.6, 6.0), the point the fronds start
            // from. Changing the lean or length means moving that point too.
            t.AddCylinder(vec3(0.3f, 3.0f, 0), glm::normalize(vec3(0.1f, 1, 0)), 0.2f, 6.0f, 7, bark, true,
                          0.14f);
            // Each of the seven fronds, about 51 degrees apart, is two triangles sharing a midrib
            // from the crown to a tip 3.2 out and 1.6 down. The vector (-d.z, 0, d.x) is level and
            // at right angles to d, so adding or subtracting half of it makes the two edges.
            for (int i = 0; i < 7; ++i) {
                float a = 2 * kPi * i / 7;
                vec3 d(std::cos(a), 0, std::sin(a));
                f.AddOriented({vec3(0.6f, 6.0f, 0),
                               vec3(0.6f, 6.0f, 0) + d * 3.0f + vec3(0, -1.2f, 0) + vec3(-d.z, 0, d.x) * 0.5f,
                               vec3(0.6f, 6.0f, 0) + d * 3.2f + vec3(0, -1.6f, 0)},
                              vec3(0, 1, 0), leaf);
                f.AddOriented(
                    {vec3(0.6f, 6.0f, 0), vec3(0.6f, 6.0f, 0) + d * 3.2f + vec3(0, -1.6f, 0),
                     vec3(0.6f, 6.0f, 0) + d * 3.0f + vec3(0, -1.2f, 0) - vec3(-d.z, 0, d.x) * 0.5f},
                    vec3(0, 1, 0), leaf2);
            }
            break;
        default:  // tall poplar
            // The trunk ends at 2.4 and the crown begins at 5.0 - 3.4 = 1.6, so they overlap.
            t.AddCylinder(vec3(0, 1.2f, 0), vec3(0, 1, 0), 0.18f, 2.4f, 7, bark, true, 0.12f);
            f.AddSphere(vec3(0, 5.0f, 0), vec3(1.2f, 3.4f, 1.2f), 6, 8, leaf);
            break;
    }
    return m;
}

Model Bush(int variant) {
    Model m("Bush" + std::to_string(variant + 1));
    int leaf = m.Mat(pal::Solid("BushLeaves", 0.2f + 0.05f * variant, 0.45f, 0.16f, 0.9f));
    // The green value grows with the variant: 0.4, 0.7 and 1.0 for variants 0 to 2. A fourth bush
    // would go past 1 and needs a different formula.
    int flower = m.Mat(pal::Solid("Flowers", 0.95f, 0.4f + 0.3f * variant, 0.5f, 0.8f));
    MeshBuilder& b = m.Mesh(m.Add("Foliage", 0));
    b.AddSphere(vec3(0, 0.5f, 0), vec3(0.9f, 0.6f, 0.8f), 4, 8, leaf);
    b.AddSphere(vec3(0.5f, 0.4f, 0.3f), vec3(0.6f, 0.45f, 0.6f), 4, 7, leaf);
    // Steps of 1.1 radians take the last flower to 5.5, short of a full turn of about 6.28, so
    // none lands on the first. Odd ones sit 0.1 higher to break up the ring.
    for (int i = 0; i < 6; ++i)
        b.AddBox(vec3(std::cos(i * 1.1f) * 0.6f, 0.8f + 0.1f * (i % 2), std::sin(i * 1.1f) * 0.55f),
                 vec3(0.12f), flower);
    return m;
}

// A building with a picture facade (the texture repeats per floor and bay).
Model Building(const std::string& name, vec3 size, const std::string& facade, glm::vec3 roofColor, int kind) {
    // The size is the wall box alone, standing on the ground and centred in x and z, with the
    // front at +z. Kind 0 gets a gable roof and a door; any other kind gets a flat roof, and only
    // kind 1 adds the awning and sign board.
    Model m(name);
    int wall =
        m.Mat(pal::Textured(("Facade_" + facade).c_str(), "textures/facade_" + facade + ".png", 0.85f));
    int roof = m.Mat(
        pal::Solid(("Roof" + std::to_string(kind)).c_str(), roofColor.r, roofColor.g, roofColor.b, 0.8f));
    int trim = m.Mat(pal::Solid("Concrete", 0.72f, 0.7f, 0.66f, 0.9f));
    int body = m.Add("Body", 0);
    MeshBuilder& b = m.Mesh(body);
    b.SetUv({UvMode::Box, 1.0f / 4.0f});  // one facade tile spans 4 m (a bay and a floor at 3.5 m high)
    b.AddBox(vec3(0, size.y / 2, 0), size, wall, 0.05f);
    // The box mapping stays in force until it is reset, so without this the plinth and roof would
    // take the facade's scale too.
    b.ResetUv();
    b.AddBox(vec3(0, 0.15f, 0), vec3(size.x + 0.3f, 0.3f, size.z + 0.3f), trim);
    if (kind == 0) {  // gable roof for houses
        // The rise follows the width. For the 8 wide, 10 deep house this gives h = 2.8, hx = 4.3
        // and hz = 5.3, so the eaves stand 0.3 out from the walls and the ridge runs along z.
        float h = size.x * 0.35f;
        float hx = size.x / 2 + 0.3f, hz = size.z / 2 + 0.3f, y = size.y;
        // Both slopes list their corners in the same order, mirrored in x, so they wind opposite
        // ways. The direction argument is what tells AddOriented which side each one should face.
        b.AddOriented({vec3(-hx, y, -hz), vec3(-hx, y, hz), vec3(0, y + h, hz), vec3(0, y + h, -hz)},
                      vec3(-1, 1, 0), roof);
        b.AddOriented({vec3(hx, y, -hz), vec3(hx, y, hz), vec3(0, y + h, hz), vec3(0, y + h, -hz)},
                      vec3(1, 1, 0), roof);
        // Taking 0.3 off again brings the gable triangles back to the wall plane, since hz - 0.3
        // is size.z / 2. They close the ends under the roof overhang.
        b.AddOriented(
            {vec3(-hx + 0.3f, y, hz - 0.3f), vec3(hx - 0.3f, y, hz - 0.3f), vec3(0, y + h, hz - 0.3f)},
            vec3(0, 0, 1), wall);
        b.AddOriented(
            {vec3(-hx + 0.3f, y, -hz + 0.3f), vec3(hx - 0.3f, y, -hz + 0.3f), vec3(0, y + h, -hz + 0.3f)},
            vec3(0, 0, -1), wall);
        b.AddBox(vec3(0, 1.05f, size.z / 2 + 0.03f), vec3(0.9f, 2.1f, 0.06f),
                 m.Mat(pal::Solid("Door", 0.45f, 0.28f, 0.16f)));
    } else {
        b.AddBox(vec3(0, size.y + 0.3f, 0), vec3(size.x + 0.2f, 0.6f, size.z + 0.2f), roof, 0.05f);
        // The box spans from 0.5 to 1.5 above the walls and the slab's top is at 0.6, so it sinks
        // 0.1 into the roof and shows no gap.
        b.AddBox(vec3(size.x * 0.2f, size.y + 1.0f, 0), vec3(2.0f, 1.0f, 2.0f), trim, 0.05f);  // roof plant
    }
    if (kind == 1) {  // shop: awning and a sign board
        int awning = m.Mat(pal::Solid("Awning", 0.85f, 0.25f, 0.2f, 0.7f));
        b.AddOriented({vec3(-size.x / 2, 3.2f, size.z / 2), vec3(size.x / 2, 3.2f, size.z / 2),
                       vec3(size.x / 2, 2.7f, size.z / 2 + 1.5f), vec3(-size.x / 2, 2.7f, size.z / 2 + 1.5f)},
                      vec3(0, 1, 0.3f), awning);
        b.AddBox(vec3(0, 3.8f, size.z / 2 + 0.1f), vec3(size.x * 0.8f, 0.8f, 0.15f),
                 m.Mat(pal::Glow("ShopSign", 0.95f, 0.85f, 0.3f)));
    }
    // The collider covers the walls only. Roof, awning, plinth rim and sign are left out, so the 8
    // x 3.2 x 10 house gets a box of just that size centred at y 1.6.
    m.node(0).extras = {{"collider", {{"center", {0, size.y / 2, 0}}, {"size", {size.x, size.y, size.z}}}}};
    return m;
}

Model BusTerminal() {
    Model m("BusTerminal");
    int concrete = m.Mat(pal::Solid("Concrete", 0.72f, 0.7f, 0.66f, 0.9f));
    int steel = m.Mat(pal::Steel());
    int roof = m.Mat(pal::Solid("TerminalRoof", 0.2f, 0.45f, 0.65f, 0.5f, 0.3f));
    int glass = m.Mat(pal::Glass());
    int bench = m.Mat(pal::Solid("Bench", 0.55f, 0.35f, 0.2f));
    MeshBuilder& b = m.Mesh(m.Add("Platform", 0));
    b.AddBox(vec3(0, 0.1f, 0), vec3(40, 0.2f, 8), concrete, 0.03f);
    MeshBuilder& c = m.Mesh(m.Add("Canopy", 0));
    // Columns at x -17.5 to 17.5 in steps of 7. Centred at 2.3 and 4.2 long, they run from the
    // platform top at 0.2 to the canopy's lower edge at 4.4.
    for (int i = 0; i < 6; ++i)
        c.AddCylinder(vec3(-17.5f + i * 7, 2.3f, -2.5f), vec3(0, 1, 0), 0.15f, 4.2f, 10, steel);
    c.AddOriented({vec3(-20, 4.4f, -4), vec3(20, 4.4f, -4), vec3(20, 4.8f, 4.5f), vec3(-20, 4.8f, 4.5f)},
                  vec3(0, 1, 0), roof);
    // A second sheet 0.1 below the first faces down, giving the canopy an underside for people
    // standing beneath it.
    c.AddOriented({vec3(-20, 4.3f, -4), vec3(20, 4.3f, -4), vec3(20, 4.7f, 4.5f), vec3(-20, 4.7f, 4.5f)},
                  vec3(0, -1, 0), roof);
    MeshBuilder& h = m.Mesh(m.Add("Hall", 0));
    h.SetUv({UvMode::Box, 0.25f});
    h.AddBox(vec3(0, 3.2f, -9), vec3(30, 6.4f, 10),
             m.Mat(pal::Textured("Facade_office", "textures/facade_office.png")), 0.1f);
    h.ResetUv();
    // The hall's front wall is at z -9 + 5 = -4, so the glass is centred just in front of it; set
    // flush, the two surfaces would flicker against each other.
    h.AddBox(vec3(0, 1.6f, -3.99f), vec3(10, 3.0f, 0.05f), glass);
    h.AddBox(vec3(0, 6.0f, -3.9f), vec3(14, 1.1f, 0.2f), m.Mat(pal::Glow("TerminalSign", 0.2f, 0.6f, 1.0f)));
    for (int i = 0; i < 5; ++i) h.AddBox(vec3(-14 + i * 7, 0.65f, 0.5f), vec3(2.0f, 0.1f, 0.5f), bench);
    // The offset is 2 beyond the platform's front edge at z 4, clear of the raised slab.
    m.node(0).extras = {{"stopOffset", {0, 0, 6}}};
    return m;
}

Model BusStop() {
    Model m("BusStop");
    int steel = m.Mat(pal::Steel()), glass = m.Mat(pal::Glass());
    int roof = m.Mat(pal::Solid("ShelterRoof", 0.15f, 0.35f, 0.6f, 0.5f));
    int sign = m.Mat(pal::Textured("StopSign", "textures/sign_bus_stop.png", 0.5f));
    MeshBuilder& b = m.Mesh(m.Add("Shelter", 0));
    b.AddBox(vec3(0, 0.08f, 0), vec3(4.5f, 0.16f, 2.0f), m.Mat(pal::Solid("Concrete", 0.72f, 0.7f, 0.66f)));
    for (float x : {-2.0f, 2.0f}) b.AddBox(vec3(x, 1.3f, -0.8f), vec3(0.08f, 2.4f, 0.08f), steel);
    b.AddBox(vec3(0, 1.3f, -0.85f), vec3(4.0f, 2.0f, 0.03f), glass);
    b.AddBox(vec3(0, 2.55f, -0.3f), vec3(4.6f, 0.1f, 1.6f), roof, 0.03f);
    b.AddBox(vec3(0, 0.55f, -0.6f), vec3(3.0f, 0.08f, 0.4f), m.Mat(pal::Solid("Bench", 0.55f, 0.35f, 0.2f)));
    b.AddBox(vec3(2.4f, 1.5f, 0.6f), vec3(0.06f, 3.0f, 0.06f), steel);
    // The sign: a steel plate with the picture on both faces, each the right way round for the
    // reader in front of it (one mapping for both would mirror one face).
    int s = m.Add("Sign", 0, vec3(2.4f, 2.7f, 0.6f));
    MeshBuilder& f = m.Mesh(s);
    f.AddBox(vec3(0), vec3(0.04f, 0.64f, 0.64f), steel);
    for (float side : {-1.0f, 1.0f}) {
        // The plate is 0.04 thick, so its faces are at 0.02 and each picture floats 0.002 in
        // front.
        const float x = side * 0.022f, h = 0.3f;
        f.AddOriented({vec3(x, -h, -h), vec3(x, -h, h), vec3(x, h, h), vec3(x, h, -h)}, vec3(side, 0, 0),
                      sign);
        // The written file mirrors x: the reader of the +x face has +z on the right, of -x on the left.
        for (size_t i = f.vertices.size() - 4; i < f.vertices.size(); ++i) {
            // The coordinates come from each vertex's position, not its index, so the corner order
            // AddOriented leaves does not matter. It does rely on the quad having just added the
            // last four vertices. On the +x face z = -0.3 gives u = 0 and z = 0.3 gives u = 1,
            // while the other face runs the opposite way; the top edge gets v = 0.
            const vec3 p = f.vertices[i].pos;
            const float u = 0.5f + (side > 0 ? p.z : -p.z) / (2 * h);
            f.vertices[i].uv = {u, 0.5f - p.y / (2 * h)};
        }
    }
    return m;
}

Model StreetLamp() {
    Model m("StreetLamp");
    int steel = m.Mat(pal::Solid("PolePaint", 0.3f, 0.32f, 0.35f, 0.5f, 0.6f));
    MeshBuilder& b = m.Mesh(m.Add("Pole", 0));
    b.AddCylinder(vec3(0, 4.0f, 0), vec3(0, 1, 0), 0.1f, 8.0f, 10, steel, true, 0.07f);
    b.AddCylinder(vec3(0, 0.3f, 0), vec3(0, 1, 0), 0.18f, 0.6f, 10, steel);
    // The arm leans slightly upwards and ends near z 1.63, inside the lamp head, which covers z
    // 1.35 to 2.05.
    b.AddCylinder(vec3(0, 7.9f, 0.8f), vec3(0, 0.2f, 1), 0.05f, 1.7f, 8, steel);
    int head = m.Add("LampHead", 0, vec3(0, 7.95f, 1.7f));
    m.Mesh(head).AddBox(vec3(0), vec3(0.35f, 0.12f, 0.7f), steel, 0.04f);
    m.Mesh(head).AddBox(vec3(0, -0.07f, 0), vec3(0.28f, 0.02f, 0.6f),
                        m.Mat(pal::Glow("LampLight", 1.0f, 0.85f, 0.6f)));
    // A node without a mesh that marks a point 0.2 below the lamp head, clear of its housing.
    m.Add("Light", head, vec3(0, -0.2f, 0));
    return m;
}

// Builds a pole with an arm along +z and a signal head at its end whose lamps face -z. The dark
// discs are fixed in the head's mesh, while the coloured ones are nodes of their own.
Model TrafficLight() {
    Model m("TrafficLight");
    int pole = m.Mat(pal::Solid("PoleDark", 0.15f, 0.15f, 0.16f, 0.5f, 0.5f));
    int off = m.Mat(pal::Solid("LampOff", 0.05f, 0.05f, 0.05f, 0.3f));
    MeshBuilder& b = m.Mesh(m.Add("Pole", 0));
    b.AddCylinder(vec3(0, 2.0f, 0), vec3(0, 1, 0), 0.08f, 4.0f, 10, pole);
    b.AddCylinder(vec3(0, 5.2f, 1.6f), vec3(0, 0, 1), 0.06f, 3.4f, 8, pole);
    b.AddCylinder(vec3(0, 4.6f, 0), vec3(0, 1, 0), 0.07f, 1.4f, 8, pole);
    int head = m.Add("Head", 0, vec3(0, 5.0f, 3.0f));
    MeshBuilder& h = m.Mesh(head);
    h.AddBox(vec3(0, 0, 0), vec3(0.35f, 1.0f, 0.3f), pole, 0.04f);
    for (int i = 0; i < 3; ++i) {
        // These dark discs remain visible when a coloured lamp is hidden. Their heights 0.3, 0 and
        // -0.3 must match the lamp nodes below.
        h.AddCylinder(vec3(0, 0.3f - i * 0.3f, -0.16f), vec3(0, 0, 1), 0.11f, 0.03f, 14, off);
        h.AddBox(vec3(0, 0.42f - i * 0.3f, -0.22f), vec3(0.3f, 0.03f, 0.14f), pole);
    }
    // separate lamp objects the junction cycle switches on and off
    struct L {
        const char* name;
        float y;
        MaterialDef mat;
    };
    for (auto& l : {L{"LampuMerah", 0.3f, pal::Glow("LightRed", 1.0f, 0.1f, 0.05f)},
                    L{"LampuKuning", 0.0f, pal::Glow("LightAmber", 1.0f, 0.7f, 0.05f)},
                    L{"LampuHijau", -0.3f, pal::Glow("LightGreen", 0.1f, 1.0f, 0.35f)}}) {
        // The lit disc reaches z -0.19 and the dark one -0.175, so a lamp that is shown covers its
        // dark disc completely apart from a thin rim.
        int n = m.Add(l.name, head, vec3(0, l.y, -0.18f));
        m.Mesh(n).AddCylinder(vec3(0), vec3(0, 0, 1), 0.105f, 0.02f, 14, m.Mat(l.mat));
    }
    return m;
}

// Makes a post with a picture on the +z side, as a disc when round is set and as a 1.6 x 0.9 board
// otherwise. Both branches overwrite the generated texture coordinates so that the picture reads
// correctly from in front.
Model Sign(const std::string& name, const std::string& texture, bool round) {
    Model m(name);
    int pole = m.Mat(pal::Steel());
    int face = m.Mat(pal::Textured(("Sign_" + name).c_str(), texture, 0.5f));
    MeshBuilder& b = m.Mesh(m.Add("Pole", 0));
    b.AddCylinder(vec3(0, 1.25f, 0), vec3(0, 1, 0), 0.04f, 2.5f, 8, pole);
    int s = m.Add("Face", 0, vec3(0, 2.4f, 0.05f));
    if (round) {
        MeshBuilder& f = m.Mesh(s);
        std::vector<vec3> circle;
        for (int i = 0; i < 20; ++i) {
            float a = -2 * kPi * i / 20;
            circle.push_back(vec3(std::cos(a) * 0.35f, std::sin(a) * 0.35f, 0.01f));
        }
        f.SetUv({UvMode::Unit});
        f.AddOriented(circle, vec3(0, 0, 1), face);
        // hand-set UVs: planar over the disc, in the face's own frame (its centre is 0); the reader
        // faces -z, so the picture's left edge is on +x
        for (auto& v : f.vertices) v.uv = {0.5f - v.pos.x / 0.7f, 0.5f - v.pos.y / 0.7f};
        // The backing must be added after the loop above, which rewrites every vertex in this
        // mesh; added earlier, it would have its own coordinates overwritten.
        f.AddCylinder(vec3(0, 0, -0.01f), vec3(0, 0, 1), 0.36f, 0.02f, 20, pole);
    } else {
        MeshBuilder& f = m.Mesh(s);
        f.AddBox(vec3(0, 0, -0.01f), vec3(1.6f, 0.9f, 0.02f), pole);
        f.AddQuad(vec3(-0.78f, -0.43f, 0.002f), vec3(0.78f, -0.43f, 0.002f), vec3(0.78f, 0.43f, 0.002f),
                  vec3(-0.78f, 0.43f, 0.002f), face);
        size_t n = f.vertices.size();
        // The reader faces -z, so the picture's left edge is on +x: u runs from +x to -x.
        vec2 uv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        // Matches coordinates to corners by order: lower -x, lower +x, upper +x, upper -x, as
        // passed to AddQuad. Reordering those corners, or adding geometry before this loop, would
        // put the picture on wrongly.
        for (int i = 0; i < 4; ++i) f.vertices[n - 4 + static_cast<size_t>(i)].uv = uv[i];
    }
    return m;
}

Model FuelStation() {
    Model m("FuelStation");
    int white = m.Mat(pal::Solid("CanopyWhite", 0.93f, 0.93f, 0.92f, 0.5f));
    int red = m.Mat(pal::Solid("BrandRed", 0.8f, 0.1f, 0.1f, 0.5f));
    int grey = m.Mat(pal::Solid("Concrete", 0.72f, 0.7f, 0.66f, 0.9f));
    int glow = m.Mat(pal::Glow("CanopyLight", 1.0f, 1.0f, 0.95f));
    MeshBuilder& b = m.Mesh(m.Add("Forecourt", 0));
    b.AddBox(vec3(0, 0.05f, 0), vec3(30, 0.1f, 20), grey);
    MeshBuilder& c = m.Mesh(m.Add("Canopy", 0));
    for (float x : {-7.0f, 7.0f})
        for (float z : {-3.0f, 3.0f}) c.AddBox(vec3(x, 2.7f, z), vec3(0.5f, 5.2f, 0.5f), white, 0.05f);
    c.AddBox(vec3(0, 5.6f, 0), vec3(20, 0.8f, 11), white, 0.1f);
    // The band is 0.05 larger than the canopy in x and z, so it stands 0.025 proud on each side
    // and shows as a stripe.
    c.AddBox(vec3(0, 5.6f, 0), vec3(20.05f, 0.35f, 11.05f), red);
    c.AddBox(vec3(0, 5.18f, 0), vec3(18, 0.04f, 9), glow);
    int pumps = m.Add("Pumps", 0);
    for (float x : {-4.0f, 4.0f}) {
        MeshBuilder& p = m.Mesh(pumps);
        p.AddBox(vec3(x, 0.25f, 0), vec3(1.2f, 0.3f, 4.0f), grey, 0.05f);
        // Two pumps per island, four in all, share the single Pumps node. The screen block is 0.62
        // wide against the cabinet's 0.6, so it shows on both the -x and +x sides.
        for (float z : {-1.0f, 1.0f}) {
            p.AddBox(vec3(x, 1.2f, z), vec3(0.6f, 1.8f, 0.9f), white, 0.05f);
            p.AddBox(vec3(x, 1.6f, z), vec3(0.62f, 0.5f, 0.6f),
                     m.Mat(pal::Solid("PumpScreen", 0.1f, 0.15f, 0.2f, 0.2f)));
            p.AddBox(vec3(x, 2.2f, z), vec3(0.64f, 0.25f, 0.92f), red);
        }
    }
    MeshBuilder& k = m.Mesh(m.Add("Kiosk", 0));
    k.SetUv({UvMode::Box, 0.25f});
    k.AddBox(vec3(0, 2.0f, -8), vec3(12, 4.0f, 4),
             m.Mat(pal::Textured("Facade_shop", "textures/facade_shop.png")), 0.05f);
    k.ResetUv();
    k.AddBox(vec3(0, 4.2f, -8), vec3(12.4f, 0.4f, 4.4f), red);
    int totem = m.Add("PriceSign", 0, vec3(13, 0, 8));
    m.Mesh(totem).AddBox(vec3(0, 3.0f, 0), vec3(1.6f, 6.0f, 0.4f), red, 0.05f);
    m.Mesh(totem).AddBox(vec3(0, 4.8f, 0), vec3(1.4f, 1.5f, 0.42f), white);
    // The zone spans x -8 to 8 and z -5 to 5, taking in both islands at x -4 and 4 and the ground
    // on either side of them. It starts at y -0.5, below the forecourt, so something standing on
    // the ground is inside it.
    m.node(0).extras = {{"refuelZone", {{"center", {0, 1, 0}}, {"size", {16, 3, 10}}}}};
    return m;
}

// A car ramp hinged at the node's origin on the deck edge, reaching `dir` along z; it lowers
// by turning about x.
void FerryRampOn(Model& m, int node, float dir, int deck, int white) {
    // The deck is centred 3 away and is 6 long, so it starts exactly at the hinge and ends at dir
    // * 6. Here dir should be 1 or -1, since it scales the offset but not the length.
    m.Mesh(node).AddBox(vec3(0, 0.1f, dir * 3.0f), vec3(10, 0.25f, 6), deck, 0.05f);
    for (float x : {-5.0f, 5.0f}) m.Mesh(node).AddBox(vec3(x, 0.5f, dir * 3.0f), vec3(0.15f, 0.8f, 6), white);
    // The angle takes its sign from dir so that the free end goes down either way: 80 for a ramp
    // towards +z, -80 for one towards -z. This assignment replaces whatever extras the node had.
    m.node(node).extras = {{"hinge", "x"}, {"lowerDegrees", dir * 80}};
}

// The hinge is at the model's origin and the ramp reaches to z -6, so placing the model on the
// deck edge places the hinge.
Model FerryRamp() {
    Model m("FerryRamp");
    int deck = m.Mat(pal::Solid("Deck", 0.3f, 0.32f, 0.3f, 0.9f));
    int white = m.Mat(pal::Solid("ShipWhite", 0.93f, 0.93f, 0.9f, 0.5f));
    FerryRampOn(m, m.Add("Ramp", 0), -1, deck, white);
    return m;
}

// Lofts a hull along z, closes and decks it, then puts the superstructure on the +x side so that
// the rest of the deck is free for cars. The last nodes have no mesh and only mark positions.
Model Ferry() {
    Model m("Ferry");
    int hull = m.Mat(pal::Solid("HullBlue", 0.12f, 0.2f, 0.4f, 0.5f));
    int white = m.Mat(pal::Solid("ShipWhite", 0.93f, 0.93f, 0.9f, 0.5f));
    int red = m.Mat(pal::Solid("HullRed", 0.6f, 0.1f, 0.08f, 0.6f));
    int deck = m.Mat(pal::Solid("Deck", 0.3f, 0.32f, 0.3f, 0.9f));
    int glass = m.Mat(pal::Glass());
    MeshBuilder& h = m.Mesh(m.Add("Hull", 0));
    std::vector<vec2> section = {{-9, 1.8f}, {9, 1.8f},   {8.5f, -0.6f},
                                 {7, -2.2f}, {-7, -2.2f}, {-8.5f, -0.6f}};
    std::vector<vec3> path;
    // Eleven stations 7 apart run from z -35 to 35. The end plates and the ramp hinge use the same
    // 35, so the hull's length has to change in all of them together.
    for (int i = 0; i <= 10; ++i) path.push_back(vec3(0, 0, -35 + i * 7));
    h.Loft(path, section, hull, true);
    h.AddBox(vec3(0, -1.2f, 0), vec3(17.5f, 0.5f, 70.2f), red);
    h.AddBox(vec3(0, 1.85f, 0), vec3(17.6f, 0.1f, 69), deck);
    for (float z : {-35.0f, 35.0f}) h.AddBox(vec3(0, -0.2f, z), vec3(18, 4.0f, 0.3f), hull);
    for (float x : {-8.9f, 8.9f}) h.AddBox(vec3(x, 2.5f, 0), vec3(0.2f, 1.3f, 68), white);
    MeshBuilder& s = m.Mesh(m.Add("Superstructure", 0));
    s.AddBox(vec3(6.5f, 5.0f, 0), vec3(3.5f, 6.0f, 40), white, 0.1f);
    s.AddBox(vec3(6.4f, 8.6f, 5), vec3(3.8f, 1.6f, 10), white, 0.1f);
    s.AddBox(vec3(4.68f, 8.7f, 5), vec3(0.05f, 0.9f, 9), glass);
    s.AddBox(vec3(4.72f, 5.5f, 0), vec3(0.05f, 1.0f, 38), glass);
    s.AddCylinder(vec3(6.5f, 10.8f, -2), vec3(0, 1, 0), 0.7f, 3.0f, 12, red);
    // The bow ramp; the stern one, which the ferry code turns, is a model of its own
    // (ferry_ramp) so the scene's ramp object can carry it.
    FerryRampOn(m, m.Add("RampBack", 0, vec3(-2, 1.9f, 35)), 1, deck, white);
    // The open deck lies between the side wall at x -8.8 and the superstructure at 4.75, and x -2
    // is about its middle. The ramp uses the same x, and y is just above the deck surface at 1.9.
    m.Add("CarDeck", 0, vec3(-2, 1.95f, 0));
    m.Add("Horn", 0, vec3(6.5f, 11, 5));
    return m;
}

// Builds four vehicles as separate nodes in a line towards -z, with the locomotive first and
// facing +z. The wheels are part of each vehicle's mesh and do not turn on their own.
Model Train() {
    Model m("Train");
    int paint = m.Mat(pal::Solid("TrainOrange", 0.9f, 0.45f, 0.1f, 0.4f, 0.2f));
    int white = m.Mat(pal::Solid("TrainWhite", 0.92f, 0.92f, 0.9f, 0.4f));
    int dark = m.Mat(pal::Trim()), glass = m.Mat(pal::Glass()), steel = m.Mat(pal::Steel());
    for (int car = 0; car < 4; ++car) {
        // Bodies are 20 long and 21 apart, which leaves a gap of 1. The origins are at 0, -21, -42
        // and -63.
        float z = -car * 21.0f;
        int n = m.Add(car == 0 ? "Locomotive" : "Carriage" + std::to_string(car), 0, vec3(0, 0, z));
        MeshBuilder& b = m.Mesh(n);
        b.AddBox(vec3(0, 2.4f, 0), vec3(3.0f, 3.0f, 20), car == 0 ? paint : white, 0.2f);
        b.AddBox(vec3(0, 1.1f, 0), vec3(2.6f, 0.6f, 19), dark);
        for (float sd : {-1.0f, 1.0f}) {
            b.AddBox(vec3(sd * 1.51f, 2.9f, 0), vec3(0.03f, 0.9f, 17), glass);
            b.AddBox(vec3(sd * 1.52f, 1.8f, 0), vec3(0.03f, 0.25f, 19.5f), paint);
            // Two wheel groups at -7 and 7, each with axles 1 either way, give wheels at z -8, -6,
            // 6 and 8 on each side. The centre height equals the radius, 0.46, so they touch y 0.
            for (float bz : {-7.0f, 7.0f})
                for (float wz : {-1.0f, 1.0f})
                    b.AddCylinder(vec3(sd * 0.72f, 0.46f, bz + wz), vec3(1, 0, 0), 0.46f, 0.15f, 14, steel);
        }
        if (car == 0) {
            b.AddBox(vec3(0, 3.0f, 10.01f), vec3(2.4f, 1.0f, 0.03f), glass);
            b.AddBox(vec3(0, 1.8f, 10.05f), vec3(0.5f, 0.3f, 0.05f), m.Mat(pal::HeadLamp()));
        }
    }
    // One box covers the whole train: the bodies reach from z 10 to -73, and this one from 10.5 to
    // -73.5. It does not follow the loop, so changing the number or spacing of vehicles means
    // working it out again.
    m.node(0).extras = {{"collider", {{"center", {0, 2.2f, -31.5f}}, {"size", {3, 4, 84}}}}};
    return m;
}

Model CrossingBarrier() {
    Model m("CrossingBarrier");
    int white = m.Mat(pal::Solid("BarrierWhite", 0.95f, 0.95f, 0.95f, 0.5f));
    int red = m.Mat(pal::Solid("BarrierRed", 0.85f, 0.08f, 0.08f, 0.5f));
    int dark = m.Mat(pal::Solid("PoleDark", 0.15f, 0.15f, 0.16f, 0.5f, 0.5f));
    // This reference is used again at the end, after the arm, bell and lamp nodes have been added,
    // so it must stay valid across those calls.
    MeshBuilder& p = m.Mesh(m.Add("Post", 0));
    p.AddBox(vec3(0, 0.6f, 0), vec3(0.5f, 1.2f, 0.5f), dark, 0.05f);
    p.AddCylinder(vec3(0, 1.8f, 0), vec3(0, 1, 0), 0.08f, 2.4f, 8, white);
    // the arm turns about z at its pivot: 0 degrees closed (across the road, +x), 85 open
    int arm = m.Add("Palang", 0, vec3(0, 1.1f, 0.3f));
    MeshBuilder& a = m.Mesh(arm);
    // Eight stripes of 0.9, starting with red, run from x -0.05 to 7.15. The step equals the
    // stripe length, so they join without gaps.
    for (int i = 0; i < 8; ++i)
        a.AddBox(vec3(0.4f + i * 0.9f, 0, 0), vec3(0.9f, 0.14f, 0.1f), i % 2 ? white : red, 0.02f);
    a.AddBox(vec3(-0.5f, 0, 0), vec3(0.9f, 0.3f, 0.3f), dark, 0.04f);  // counterweight
    m.node(arm).extras = {{"hinge", "z"}, {"openDegrees", 85}};
    int bell = m.Add("Bell", 0, vec3(0, 3.1f, 0));
    m.Mesh(bell).AddCone(vec3(0, -0.15f, 0), 0.18f, 0.2f, 12,
                         m.Mat(pal::Solid("Brass", 0.85f, 0.65f, 0.2f, 0.3f, 1)), 0.1f);
    // Each lamp is a node with its own disc and backing plate, so the two can be shown or hidden
    // separately. The plate sits 0.05 behind and is wider, making a dark ring around the light.
    for (float x : {-0.35f, 0.35f}) {
        int l = m.Add(x < 0 ? "LampKiri" : "LampKanan", 0, vec3(x, 2.6f, 0.1f));
        m.Mesh(l).AddCylinder(vec3(0), vec3(0, 0, 1), 0.13f, 0.05f, 14,
                              m.Mat(pal::Glow("LightRed", 1.0f, 0.1f, 0.05f)));
        m.Mesh(l).AddCylinder(vec3(0, 0, -0.05f), vec3(0, 0, 1), 0.2f, 0.04f, 14, dark);
    }
    p.AddBox(vec3(0, 2.6f, 0.05f), vec3(1.0f, 0.06f, 0.05f), dark);
    p.AddBox(vec3(0, 2.15f, 0.06f), vec3(1.0f, 0.5f, 0.04f),
             m.Mat(pal::Textured("Sign_rail", "textures/sign_rail_crossing.png", 0.5f)));
    return m;
}

Model Crate() {
    Model m("CargoCrate");
    int wood = m.Mat(pal::Solid("Wood", 0.6f, 0.45f, 0.25f));
    int dark = m.Mat(pal::Solid("WoodDark", 0.4f, 0.28f, 0.15f));
    MeshBuilder& b = m.Mesh(m.Add("Crate", 0));
    b.AddBox(vec3(0, 0.5f, 0), vec3(1.2f, 1.0f, 1.0f), wood, 0.02f);
    // The bands are 0.02 larger than the crate in x and z, so they stand 0.01 out from its sides
    // instead of sharing the same surface.
    for (float y : {0.1f, 0.9f}) b.AddBox(vec3(0, y, 0), vec3(1.22f, 0.1f, 1.02f), dark);
    b.AddBox(vec3(0, 0.06f, 0), vec3(1.2f, 0.12f, 1.0f), dark);
    // Matches the wooden box exactly and ignores the bands. The bottom is at y 0, so the crate's
    // origin is where it rests on a surface.
    m.node(0).extras = {{"collider", {{"center", {0, 0.5f, 0}}, {"size", {1.2f, 1.0f, 1.0f}}}}};
    return m;
}

Model Guardrail() {
    Model m("Guardrail");
    int steel = m.Mat(pal::Steel());
    MeshBuilder& b = m.Mesh(m.Add("Rail", 0));
    // The rail is 8 long and centred on the origin, so copies placed 8 apart along z join end to
    // end. The posts stand on the +x side, leaving the -x face smooth.
    b.AddBox(vec3(0, 0.6f, 0), vec3(0.05f, 0.3f, 8.0f), steel, 0.01f);
    for (float z : {-3.0f, 0.0f, 3.0f}) b.AddBox(vec3(0.1f, 0.35f, z), vec3(0.12f, 0.7f, 0.12f), steel);
    return m;
}

}  // namespace

// Returns the catalogue without building anything: each call of an entry's function makes a fresh
// model. Entry names are separate from the names given to the models, as with cow_brown and
// CowBrown.
std::vector<NamedModel> SceneryModels() {
    std::vector<NamedModel> v;
    // The index is captured by value because the functions run after the loop has ended; a
    // reference would be dangling by then. Entry names count from 1 while builders count from 0,
    // so person_1 is Person(0).
    for (int i = 0; i < 6; ++i) v.push_back({"person_" + std::to_string(i + 1), [i] { return Person(i); }});
    v.push_back({"cyclist", [] { return Cyclist(); }});
    v.push_back({"cow", [] {
                     return Animal("Cow", 1.0f, {0.92f, 0.9f, 0.85f}, {0.2f, 0.15f, 0.12f}, true, false);
                 }});
    v.push_back({"cow_brown", [] {
                     return Animal("CowBrown", 1.0f, {0.55f, 0.35f, 0.2f}, {0.9f, 0.88f, 0.8f}, true, false);
                 }});
    v.push_back({"goat", [] {
                     return Animal("Goat", 0.55f, {0.85f, 0.82f, 0.75f}, {0.4f, 0.3f, 0.2f}, true, false);
                 }});
    v.push_back({"chicken", [] {
                     return Animal("Chicken", 1.0f, {0.92f, 0.9f, 0.85f}, {0.6f, 0.35f, 0.15f}, false, true);
                 }});
    for (int i = 0; i < 4; ++i) v.push_back({"tree_" + std::to_string(i + 1), [i] { return Tree(i); }});
    for (int i = 0; i < 3; ++i) v.push_back({"bush_" + std::to_string(i + 1), [i] { return Bush(i); }});
    v.push_back({"house_1", [] {
                     return Building("House1", {8, 3.2f, 10}, "house", {0.6f, 0.2f, 0.15f}, 0);
                 }});
    v.push_back({"house_2", [] {
                     return Building("House2", {10, 3.5f, 8}, "house", {0.3f, 0.3f, 0.35f}, 0);
                 }});
    v.push_back({"house_3", [] {
                     return Building("House3", {7, 6.5f, 9}, "house", {0.55f, 0.35f, 0.2f}, 0);
                 }});
    v.push_back({"shop_1", [] {
                     return Building("Shop1", {12, 7.0f, 10}, "shop", {0.35f, 0.35f, 0.35f}, 1);
                 }});
    v.push_back({"shop_2", [] {
                     return Building("Shop2", {16, 10.5f, 12}, "shop", {0.3f, 0.3f, 0.32f}, 1);
                 }});
    v.push_back({"office_1", [] {
                     return Building("Office1", {20, 28.0f, 20}, "office", {0.4f, 0.42f, 0.45f}, 2);
                 }});
    v.push_back({"office_2", [] {
                     return Building("Office2", {16, 44.0f, 16}, "office", {0.3f, 0.32f, 0.36f}, 2);
                 }});
    v.push_back({"office_3", [] {
                     return Building("Office3", {24, 16.0f, 18}, "office", {0.45f, 0.45f, 0.45f}, 2);
                 }});
    v.push_back({"bus_terminal", [] { return BusTerminal(); }});
    // Cities are numbered from 1 to 8, and that number is passed on unchanged both for the entry
    // name and for the builder, unlike the zero-based variants above.
    for (int c = 1; c <= 8; ++c) {
        v.push_back({TerminalModel(c), [c] { return CityTerminal(c); }});
        v.push_back({LandmarkModel(c), [c] { return CityLandmark(c); }});
    }
    v.push_back({"bus_stop", [] { return BusStop(); }});
    v.push_back({"fuel_station", [] { return FuelStation(); }});
    v.push_back({"street_lamp", [] { return StreetLamp(); }});
    v.push_back({"traffic_light", [] { return TrafficLight(); }});
    v.push_back({"sign_speed", [] { return Sign("SignSpeed", "textures/sign_speed_60.png", true); }});
    v.push_back({"sign_city", [] { return Sign("SignCity", "textures/sign_city.png", false); }});
    v.push_back({"sign_stop", [] { return Sign("SignStopHere", "textures/sign_bus_stop.png", false); }});
    v.push_back({"sign_fuel", [] { return Sign("SignFuel", "textures/sign_fuel.png", false); }});
    v.push_back({"ferry", [] { return Ferry(); }});
    v.push_back({"ferry_ramp", [] { return FerryRamp(); }});
    v.push_back({"train", [] { return Train(); }});
    v.push_back({"crossing_barrier", [] { return CrossingBarrier(); }});
    v.push_back({"cargo_crate", [] { return Crate(); }});
    v.push_back({"guardrail", [] { return Guardrail(); }});
    return v;
}

}  // namespace ew::content
