/*
 * Runs A* over the node map in slices. Begin resets the nodes and opens the start, then Run is
 * called until it returns something other than Paused. Scores and parent ids are written into the
 * nodes themselves, so one map can serve only one search at a time, and the route is read back
 * through the parents.
 */
#include "navigation/gw_search.h"

namespace ew {

void GwSearch::Begin(GwNodeMap& nodes, int startSlot, int targetSlot) {
    nodes_ = &nodes;
    for (GwNode& n : nodes) {
        n.ResetPathfindingVars();
        n.state_ = GwNode::SearchState::Untouched;
        n.heapPos_ = -1;
    }
    heap_.clear();
    target_ = targetSlot;
    current_ = -1;
    nextOrder_ = 0;
    counter_ = 1;
    reached_ = false;
    // The start has f = 0 and no parent, which is where tracing a route back ends.
    Push(startSlot);
}

// Heap entries are written through here when they move, so that a node's heapPos_ stays equal to
// its index and Run can find an open node's entry without scanning.
void GwSearch::Place(size_t i, const Entry& e) {
    heap_[i] = e;
    (*nodes_)[static_cast<size_t>(e.slot)].heapPos_ = static_cast<int>(i);
}

// Holds the entry aside and moves larger parents down until it fits. The entry at index 4 is
// compared with index (4 - 1) / 2 = 1.
void GwSearch::SiftUp(size_t i) {
    Entry e = heap_[i];
    while (i > 0) {
        size_t parent = (i - 1) / 2;
        if (!Before(e, heap_[parent])) break;
        Place(i, heap_[parent]);
        i = parent;
    }
    Place(i, e);
}

void GwSearch::SiftDown(size_t i) {
    Entry e = heap_[i];
    const size_t n = heap_.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n) break;
        // The smaller child has to move up, or it would end below its larger sibling.
        if (child + 1 < n && Before(heap_[child + 1], heap_[child])) ++child;
        if (!Before(heap_[child], e)) break;
        Place(i, heap_[child]);
        i = child;
    }
    Place(i, e);
}

void GwSearch::Push(int slot) {
    GwNode& n = (*nodes_)[static_cast<size_t>(slot)];
    n.state_ = GwNode::SearchState::Open;
    heap_.push_back(Entry{n.FCost(), nextOrder_++, slot});
    SiftUp(heap_.size() - 1);
}

int GwSearch::PopMin() {
    int slot = heap_.front().slot;
    Entry last = heap_.back();
    heap_.pop_back();
    // With one entry popped, the heap is empty and there is nothing to put back at the root.
    if (!heap_.empty()) {
        heap_[0] = last;
        SiftDown(0);
    }
    (*nodes_)[static_cast<size_t>(slot)].heapPos_ = -1;
    return slot;
}

GwSearch::Status GwSearch::Run(int frameLimit) {
    if (frameLimit < 1) frameLimit = 1;
    GwNodeMap& nodes = *nodes_;
    while (!heap_.empty() && !reached_) {
        current_ = PopMin();
        GwNode& cur = nodes[static_cast<size_t>(current_)];
        cur.state_ = GwNode::SearchState::Closed;
        // The target counts as reached when it is popped, not when it is first seen, because a
        // cheaper way to it may still turn up while it is open.
        if (current_ == target_) {
            reached_ = true;
        } else {
            const Vector3 targetPos = nodes[static_cast<size_t>(target_)].position;
            for (GwConnection& c : cur.connections) {
                if (c.disabled) continue;
                if (c.nodeIndex < 0) {
                    // An edge added after the graph was resolved.
                    c.nodeIndex = nodes.IndexOf(c.connectedNodeID);
                    if (c.nodeIndex < 0) continue;
                }
                GwNode& nb = nodes[static_cast<size_t>(c.nodeIndex)];
                // Closed nodes are not reopened: with straight-line costs and estimates, rounding
                // aside, their cost is already the lowest.
                if (nb.state_ == GwNode::SearchState::Closed) continue;
                const float g = cur.gCost + GwDistance(cur.position, nb.position);
                const float h = GwDistance(nb.position, targetPos);
                if (nb.state_ == GwNode::SearchState::Open) {
                    // Strictly greater, so an equally long route keeps the parent found first.
                    if (nb.FCost() > g + h) {
                        nb.gCost = g;
                        nb.hCost = h;
                        nb.parentNodeID = cur.nodeID;
                        size_t i = static_cast<size_t>(nb.heapPos_);
                        // A lowered f can only move the entry up, and its opening order is kept
                        // for ties.
                        heap_[i].f = nb.FCost();
                        SiftUp(i);
                    }
                } else {
                    nb.gCost = g;
                    nb.hCost = h;
                    nb.parentNodeID = cur.nodeID;
                    Push(c.nodeIndex);
                }
            }
        }
        // With a limit of 100, expansions 100, 200 and so on pause. If the target is closed on
        // expansion 100, this call still returns Paused, and the next one skips the loop and
        // returns Reached.
        const bool pause = counter_ % static_cast<uint64_t>(frameLimit) == 0;
        ++counter_;
        if (pause) return Status::Paused;
    }
    return reached_ ? Status::Reached : Status::Exhausted;
}

}  // namespace ew
