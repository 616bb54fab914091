// The opaque pass draws near instanced groups first without splitting a group (so the draw count
// stays), keeps state changes together within a distance band, and the transparent pass goes
// back to front.
#include "platform/render/draw_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ew {
namespace {

// Fake pointers: only their identity and order matter to the sort.
Material* Mat(uintptr_t i) {
    // Multiplying by 16 keeps the made-up addresses distinct, aligned and in the same order as the
    // numbers, so material 1 sorts before material 2.
    return reinterpret_cast<Material*>(i * 16);
}
Mesh* MeshNo(uintptr_t i) {
    return reinterpret_cast<Mesh*>(i * 16);
}

struct In {
    const char* name;
    int queue, kind, material, mesh;
    float metres;  // from the camera
};

// Turns the rows into draw items, sorts them in place with one of the two passes and reads the
// result back as row names, so a case can be written as plain strings.
std::vector<std::string> Order(const std::vector<In>& in, bool opaque) {
    std::vector<DrawItem> items;
    std::vector<Matrix4x4> names(in.size());  // one model matrix per item, to find its name again
    // The items point into `names`, which was sized up front; growing it inside this loop would
    // move the matrices and leave earlier items dangling.
    for (size_t i = 0; i < in.size(); ++i) {
        DrawItem d;
        d.queue = in[i].queue, d.kind = in[i].kind, d.material = Mat(static_cast<uintptr_t>(in[i].material));
        // The sort works on squared distance, so 20 m goes in as 400.
        d.mesh = MeshNo(static_cast<uintptr_t>(in[i].mesh)), d.distance = in[i].metres * in[i].metres;
        d.model = &names[i];
        items.push_back(d);
    }
    DrawOrder order;
    if (opaque)
        order.SortOpaque(items);
    else
        DrawOrder::SortBackToFront(items);
    std::vector<std::string> out;
    // Sorting moves whole items but leaves each model pointer as it was, so its offset from the
    // start of `names` is the row it came from.
    for (const DrawItem& d : items) out.push_back(in[static_cast<size_t>(d.model - names.data())].name);
    return out;
}

TEST(DrawOrder, DistanceBucketsDoubleFromEightMetres) {
    const struct {
        float metres;
        int bucket;
    } cases[] = {{0, 0},   {7.9f, 0}, {8.1f, 1}, {15.9f, 1}, {16.1f, 2},
                 {100, 4}, {511, 6},  {513, 7},  {5000, 7}};
    // The limits run 8, 16, 32, 64, 128, 256, 512 m: 100 m lies between 64 and 128 and gets 4,
    // while everything past 512 m shares bucket 7.
    for (auto c : cases)
        EXPECT_EQ(DrawOrder::DistanceBucket(c.metres * c.metres), c.bucket) << c.metres << " m";
    // A negative squared distance must land in the nearest bucket, not outside the range.
    EXPECT_EQ(DrawOrder::DistanceBucket(-1), 0);
}

TEST(DrawOrder, OpaqueGoesNearToFarByGroupAndKeepsGroupsWhole) {
    struct Case {
        const char* what;
        std::vector<In> in;
        std::vector<std::string> out;
    };
    // In the group case the trees stand at 400 m and 5 m and the house at 40 m: the 5 m tree puts
    // its group in bucket 0, ahead of the house in bucket 3. In the band case 20, 25 and 30 m all
    // fall in bucket 2, so kind 1 goes last and material 1 precedes material 2.
    const Case cases[] = {
        {"a near wall before the far hills, whatever their material",
         {{"hills", 2000, 0, 1, 1, 300}, {"wall", 2000, 0, 2, 2, 3}},
         {"wall", "hills"}},
        {"a group with one near member goes early as a whole (one instanced draw)",
         {{"tree", 2000, 0, 1, 1, 400}, {"house", 2000, 0, 2, 2, 40}, {"tree", 2000, 0, 1, 1, 5}},
         {"tree", "tree", "house"}},
        {"within a band by shader, then material, not by the exact distance",
         {{"b 20m", 2000, 1, 3, 3, 20}, {"a 30m", 2000, 0, 2, 2, 30}, {"a 25m", 2000, 0, 1, 1, 25}},
         {"a 25m", "a 30m", "b 20m"}},
        {"the render queue comes before nearness (cut-outs after the solid scene)",
         {{"fence", 2450, 0, 1, 1, 2}, {"road", 2000, 0, 2, 2, 50}},
         {"road", "fence"}},
        {"same mesh, different material: separate groups, each in its band",
         {{"red car", 2000, 0, 1, 1, 200}, {"blue car", 2000, 0, 2, 1, 10}},
         {"blue car", "red car"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Order(c.in, true), c.out) << c.what;
}

TEST(DrawOrder, TransparentGoesFarToNear) {
    const std::vector<In> in = {
        {"near glass", 3000, 0, 1, 1, 2}, {"far water", 3000, 0, 1, 1, 90}, {"mid smoke", 3000, 0, 2, 2, 20}};
    EXPECT_EQ(Order(in, false), (std::vector<std::string>{"far water", "mid smoke", "near glass"}));
}

}  // namespace
}  // namespace ew
