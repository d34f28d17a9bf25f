#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <utility>
#include <vector>

// Which of a batch's pairs keycmp writes: --min-count, --best and
// --best-per-key.
struct SelectionRule {
    // Only pairs whose count reaches this.
    int minCount = 0;
    // Of those, only this many of the best, best first; 0 writes every pair
    // in the batch's order.
    std::size_t best = 0;
    // The best of each first key's pairs, first key by first key, rather
    // than of the whole batch.
    bool perFirstKey = false;
};

// The pairs a rule keeps, offered in the batch's order and given back in the
// order they are written. The best are those of highest count; of equal
// counts, the pair that comes first in the batch, as the window's search
// keeps the pair met first. It holds no more than `best` pairs at once,
// whatever the size of the batch.
template <class Item>
class PairSelection {
public:
    explicit PairSelection(SelectionRule rule) : rule_(rule) {}

    // Whether a pair of this count passes --min-count: the one test that a
    // thread may make on its own before the pair is offered.
    bool reaches(int count) const { return count >= rule_.minCount; }

    // The next pair of the batch, of first key `firstKey`; what is now
    // settled goes to `out`, in order.
    void offer(std::uint64_t firstKey, int count, Item item, std::vector<Item>& out)
    {
        if (!reaches(count))
            return;
        if (rule_.best == 0) {
            out.push_back(std::move(item));
            return;
        }
        // A first key's pairs are one run of the batch: the one before it is
        // done once another begins.
        if (rule_.perFirstKey && held_.size() > 0 && firstKey != firstKey_)
            finish(out);
        firstKey_ = firstKey;
        const std::uint64_t order = offered_++;
        if (held_.size() == rule_.best) {
            // Of equal counts the one offered later is the worse, so only a
            // higher count takes the place of the worst held.
            if (count <= held_.front().count)
                return;
            std::pop_heap(held_.begin(), held_.end(), Better());
            held_.pop_back();
        }
        held_.push_back({count, order, std::move(item)});
        std::push_heap(held_.begin(), held_.end(), Better());
    }

    // The batch's end: what is still held, best first.
    void finish(std::vector<Item>& out)
    {
        std::sort_heap(held_.begin(), held_.end(), Better());
        for (Held& held : held_)
            out.push_back(std::move(held.item));
        held_.clear();
    }

private:
    struct Held {
        int count;
        std::uint64_t order;
        Item item;
    };
    // The heap's front is the worst held: the lowest count, and of those the
    // one offered last; sorted, the best comes first.
    struct Better {
        bool operator()(const Held& a, const Held& b) const
        {
            return a.count != b.count ? a.count > b.count : a.order < b.order;
        }
    };

    SelectionRule rule_;
    std::vector<Held> held_;
    std::uint64_t firstKey_ = 0;
    std::uint64_t offered_ = 0;
};
