#pragma once
// The road-graph search written the plain way: nodes and edges in lists searched linearly, the
// open list scanned in order for the lowest f (the earlier entry wins a tie), the closed list
// searched linearly. Graphway must give exactly the same routes and pause counts; the tests
// and the benchmark compare against this.
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace ew::reference {

struct AuthoredNode {
    int id;
    Vector3 position;
};

struct AuthoredConnection {
    int a, b;
    bool disabled;
    int type;  // 0 both ways, 1 a -> b, 2 b -> a
};

struct ListNode {
    int id;
    Vector3 position;
    std::vector<std::pair<int, bool>> edges;  // connected id, disabled; in the order added
    float gCost = 0, hCost = 0;
    int parent = -1;
    float FCost() const { return gCost + hCost; }
};

struct ListGraph {
    std::vector<ListNode> nodes;  // map order

    ListNode* Find(int id) {
        for (auto& n : nodes)
            if (n.id == id) return &n;
        return nullptr;
    }
    static void AddEdge(ListNode& from, int to, bool disabled) {
        for (auto& e : from.edges)
            if (e.first == to) {
                e.second = disabled;
                return;
            }
        from.edges.emplace_back(to, disabled);
    }

    // A later node with the same id replaces the earlier one in its place; a connection that
    // names a missing node is skipped.
    static ListGraph Build(const std::vector<AuthoredNode>& ns, const std::vector<AuthoredConnection>& cs) {
        ListGraph g;
        for (auto& an : ns) {
            if (ListNode* n = g.Find(an.id))
                *n = ListNode{an.id, an.position, {}};
            else
                g.nodes.push_back(ListNode{an.id, an.position, {}});
        }
        for (auto& c : cs) {
            ListNode* a = g.Find(c.a);
            ListNode* b = g.Find(c.b);
            if (!a || !b) continue;
            if (c.type == 0 || c.type == 1) AddEdge(*a, c.b, c.disabled);
            if (c.type == 0 || c.type == 2) AddEdge(*b, c.a, c.disabled);
        }
        return g;
    }

    int ClosestNodeID(const Vector3& p) const {
        int best = -1;
        float bestDist = 0;
        bool any = false;
        for (auto& n : nodes) {
            float d = Vec3::Distance(p, n.position);
            if (!any || d < bestDist) {
                best = n.id;
                bestDist = d;
                any = true;
            }
        }
        return best;
    }
};

struct ListResult {
    bool found = false;
    std::vector<Vector3> path;
    int pauses = 0;  // frames the search waited before answering
};

inline bool Contains(const std::vector<int>& list, int id) {
    for (int x : list)
        if (x == id) return true;
    return false;
}

inline ListResult FindPath(ListGraph& g, const Vector3& origin, const Vector3& target, int frameLimit) {
    ListResult r;
    int startID = g.ClosestNodeID(origin);
    int targetID = g.ClosestNodeID(target);
    if (startID == -1 || targetID == -1) return r;
    for (auto& n : g.nodes) n.gCost = n.hCost = 0, n.parent = -1;
    const Vector3 targetNodePos = g.Find(targetID)->position;
    std::vector<int> open{startID}, closed;
    int current = -1;
    bool reached = false;
    for (long counter = 1; !open.empty() && !reached; ++counter) {
        size_t best = 0;
        for (size_t i = 1; i < open.size(); ++i)
            if (g.Find(open[i])->FCost() < g.Find(open[best])->FCost()) best = i;
        current = open[best];
        open.erase(open.begin() + static_cast<long>(best));
        closed.push_back(current);
        ListNode* cur = g.Find(current);
        if (current == targetID) {
            reached = true;
        } else {
            for (auto& [id, disabled] : cur->edges) {
                if (disabled || Contains(closed, id)) continue;
                ListNode* nb = g.Find(id);
                float gc = cur->gCost + Vec3::Distance(cur->position, nb->position);
                float hc = Vec3::Distance(nb->position, targetNodePos);
                if (Contains(open, id)) {
                    if (nb->FCost() > gc + hc) nb->gCost = gc, nb->hCost = hc, nb->parent = current;
                } else {
                    nb->gCost = gc, nb->hCost = hc, nb->parent = current;
                    open.push_back(id);
                }
            }
        }
        if (counter % frameLimit == 0) ++r.pauses;
    }
    if (!reached) return r;
    r.found = true;
    r.path.push_back(target);
    for (int id = current; id != -1;) {
        ListNode* n = g.Find(id);
        r.path.push_back(n->position);
        id = n->parent;
    }
    std::vector<Vector3> reversed(r.path.rbegin(), r.path.rend());
    r.path = std::move(reversed);
    return r;
}

}  // namespace ew::reference
