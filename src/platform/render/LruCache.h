#pragma once
// A small least-recently-used map with a cost budget (entries or bytes), for text caches. An owner
// with a clock of its own (drawn frames) ticks it, and may drop what was not used for a while.

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace kolvar::render {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(size_t budget) : budget_(budget) {}

    // The cached value, now the most recent; null when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            ++misses_;
            return nullptr;
        }
        ++hits_;
        it->second->used = now_;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->value;
    }

    Value& Insert(const Key& key, Value value, size_t cost = 1) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it->second);
        entries_.push_front(Entry{key, std::move(value), cost, now_});
        index_.emplace(key, entries_.begin());
        used_ += cost;
        // Keep at least the newest entry, whatever its cost.
        while (used_ > budget_ && entries_.size() > 1) Erase(std::prev(entries_.end()));
        return entries_.front().value;
    }

    void Tick() { ++now_; }
    // Drops the entries not found or inserted during the last `ticks` ticks. The list is in
    // order of use, so only the dropped ones are looked at.
    void DropUnusedFor(uint64_t ticks) {
        while (!entries_.empty() && now_ - entries_.back().used > ticks)
            Erase(std::prev(entries_.end()));
    }

    void Clear() {
        entries_.clear();
        index_.clear();
        used_ = 0;
    }
    size_t Size() const { return entries_.size(); }
    size_t Used() const { return used_; }
    size_t Hits() const { return hits_; }
    size_t Misses() const { return misses_; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
        uint64_t used;  // the tick of the last find or insert
    };
    void Erase(typename std::list<Entry>::iterator it) {
        used_ -= it->cost;
        index_.erase(it->key);
        entries_.erase(it);
    }

    size_t budget_;
    size_t used_ = 0;
    size_t hits_ = 0, misses_ = 0;
    uint64_t now_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace kolvar::render
