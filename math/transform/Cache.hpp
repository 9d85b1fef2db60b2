#pragma once

#include <KvCore/Immortal.hpp>

#include <algorithm>
#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

namespace kvmath {

/// Keeps a few things that are costly to make, for whichever thread next needs the same. An item is lent to
/// one borrower at a time; of those that lie idle, the longest unused go first when there are too many.
///
/// An Item has bytes(). A Cache is a static object that is never destroyed, because a host may still call
/// from destructors and threads of its own at exit. Its owner clears it when the library is unloaded.
template <class Item>
class Cache {
public:
    class Loan {
    public:
        Loan(Cache& cache, std::list<Item> item) : cache_(cache), item_(std::move(item)) {}
        Loan(Loan&& other) noexcept : cache_(other.cache_) { item_.swap(other.item_); }
        ~Loan() { cache_.keep(item_); }

        Item& operator*() { return item_.front(); }
        Item* operator->() { return &item_.front(); }

    private:
        Cache& cache_;
        std::list<Item> item_; // A list of one, so that giving it back needs no memory.
    };

    Cache(std::size_t maxItems, std::size_t maxBytes) : maxItems_(maxItems), maxBytes_(maxBytes) {}

    void clear()
    {
        const std::lock_guard lock(idle_->mutex);
        idle_->items.clear();
    }

    /// An idle item that suits, or else a new one made from the arguments.
    template <class Suits, class... Arguments>
    Loan borrow(Suits suits, Arguments&&... arguments)
    {
        std::list<Item> item;
        {
            const std::lock_guard lock(idle_->mutex);
            const auto found = std::find_if(idle_->items.begin(), idle_->items.end(), suits);
            if (found != idle_->items.end())
                item.splice(item.end(), idle_->items, found);
        }
        if (item.empty())
            item.emplace_back(std::forward<Arguments>(arguments)...);
        return {*this, std::move(item)};
    }

private:
    struct Idle {
        std::mutex mutex;
        std::list<Item> items; // The most recently used comes first.
    };

    /// Takes the item over, and leaves in its place whatever no longer fits, to be freed outside the lock.
    void keep(std::list<Item>& item)
    {
        const std::lock_guard lock(idle_->mutex);
        std::list<Item>& items = idle_->items;
        items.splice(items.begin(), item);
        std::size_t count = 0;
        std::size_t bytes = 0;
        for (auto next = items.begin(); next != items.end();) {
            const auto current = next++;
            if (count < maxItems_ && bytes + current->bytes() <= maxBytes_) {
                ++count;
                bytes += current->bytes();
            } else {
                item.splice(item.end(), items, current);
            }
        }
    }

    std::size_t maxItems_;
    std::size_t maxBytes_;
    kv::Immortal<Idle> idle_;
};

inline constexpr std::size_t mebibyte = std::size_t{1} << 20;

} // namespace kvmath
