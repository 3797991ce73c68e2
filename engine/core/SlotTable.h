#pragma once
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// What a SlotTable keeps in each of its entries.
template <class Key> struct SlotEntry {
    Key* target = nullptr;
    size_t slot = 0;    // index in the table's order
    bool dirty = false; // listed for the next sweep
};

// Per-key entries (Entry has SlotEntry<Key>'s fields, by deriving from it or as members of its own
// placed where it likes them, the slot perhaps in a narrower unsigned type) in the order their keys
// first came, found by key at once. A removal only marks its entry dirty; sweep() tidies the dirty entries
// alone and drops the emptied ones, leaving a tombstone (null) in the order, which is squeezed out once
// enough slots are dead. So removing costs what is removed, never what is still running, and walking the
// order by index stays valid while entries are added or dropped on the way.
template <class Key, class Entry> class SlotTable {
public:
    // The order is squeezed once this many slots (and half of them) are tombstones.
    static constexpr size_t kMinDroppedToSqueeze = 64;

    SlotTable() = default;
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    ~SlotTable() {
        for (Entry* e : order_)
            delete e;
    }

    Entry* find(const Key* key) const {
        auto it = byKey_.find(key);
        return it == byKey_.end() ? nullptr : it->second;
    }
    // The entry of the key, made at the end of the order when there is none; `made` tells which.
    Entry* findOrAdd(Key* key, bool* made = nullptr) {
        auto [it, inserted] = byKey_.try_emplace(key, nullptr);
        if (made) *made = inserted;
        if (inserted) {
            it->second = new Entry();
            it->second->target = key;
            it->second->slot = static_cast<decltype(Entry::slot)>(order_.size());
            order_.push_back(it->second);
        }
        return it->second;
    }

    // Slots in order, null where an entry was dropped (until squeezed).
    size_t slots() const { return order_.size(); }
    Entry* at(size_t slot) const { return order_[slot]; }
    template <class F> void forEach(F&& f) const {
        for (Entry* e : order_)
            if (e) f(*e);
    }

    void markDirty(Entry* e) {
        if (e->dirty) return;
        e->dirty = true;
        dirty_.push_back(e);
    }
    // `tidy(entry)` drops what was removed from a dirty entry and says whether it is empty now; empty
    // entries leave the table. The tidying may mark entries again: they wait for the next sweep.
    template <class Tidy> void sweep(Tidy&& tidy) {
        std::vector<Entry*> work;
        work.swap(dirty_);
        for (Entry* e : work) {
            e->dirty = false;
            if (!tidy(*e)) continue;
            byKey_.erase(e->target);
            order_[e->slot] = nullptr;
            ++dropped_;
            delete e;
        }
        if (dropped_ >= kMinDroppedToSqueeze && dropped_ * 2 >= order_.size()) {
            size_t out = 0;
            for (Entry* e : order_)
                if (e) {
                    e->slot = static_cast<decltype(Entry::slot)>(out);
                    order_[out++] = e;
                }
            order_.resize(out);
            dropped_ = 0;
        }
    }

private:
    std::unordered_map<const Key*, Entry*> byKey_;
    std::vector<Entry*> order_;
    size_t dropped_ = 0;
    std::vector<Entry*> dirty_;
};

} // namespace engine
