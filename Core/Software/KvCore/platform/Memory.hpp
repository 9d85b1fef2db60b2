#pragma once

#include <kv_api.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace kv::platform {

/// Zeroed memory straight from the system, which takes it back, unlocked, when the block goes.
class KV_API VirtualBlock {
public:
    VirtualBlock() = default;
    /// Throws std::bad_alloc.
    explicit VirtualBlock(std::size_t bytes);
    ~VirtualBlock();

    VirtualBlock(VirtualBlock&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
    VirtualBlock& operator=(VirtualBlock other) noexcept
    {
        std::swap(bytes_, other.bytes_);
        return *this;
    }

    [[nodiscard]] std::size_t size() const { return bytes_.size(); }

    /// The block as an array of numbers.
    template <class T>
    [[nodiscard]] std::span<T> as() const
    {
        return {reinterpret_cast<T*>(bytes_.data()), bytes_.size() / sizeof(T)};
    }

    /// Keeps the first bytes (at most all) in physical memory; false when the system refuses.
    [[nodiscard]] bool lock(std::size_t bytes) const;

private:
    std::span<std::byte> bytes_;
};

/// Raises the amount that this process may lock toward the wanted bytes, and returns what it then is.
KV_API std::size_t raiseLockLimit(std::size_t wantedBytes);

KV_API std::uint64_t installedMemoryBytes();

} // namespace kv::platform
