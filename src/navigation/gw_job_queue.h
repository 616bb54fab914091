#pragma once
// The graph's request queue: first in, first out, over one vector whose storage is kept, so a
// request made every frame (the GPS line) allocates nothing once the queue has grown.
#include <cstddef>
#include <vector>

#include "navigation/gw_job.h"

namespace ew {

class GwJobQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    GwJob& front() { return items_[head_]; }
    const GwJob& front() const { return items_[head_]; }
    void push_back(GwJob job) { items_.push_back(std::move(job)); }
    void pop_front() {
        items_[head_++] = GwJob{};
        if (head_ == items_.size()) {
            clear();
        } else if (head_ > 32 && head_ * 2 > items_.size()) {
            // Served ones stop piling up at the front.
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    void clear() {
        items_.clear();
        head_ = 0;
    }

private:
    std::vector<GwJob> items_;
    size_t head_ = 0;
};

}  // namespace ew
