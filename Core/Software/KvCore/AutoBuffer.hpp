#pragma once

#include "Assert.hpp"
#include "Bytes.hpp"

#include <concepts>
#include <cstdint>
#include <span>

namespace kv {

/// A cursor over bytes that it doesn't own: it writes a command's parameters and reads its reply.
class AutoBuffer {
public:
    explicit AutoBuffer(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    /// Back to the start, of the same bytes or of others.
    void reset() { length_ = 0; }
    void reset(std::span<std::uint8_t> bytes) { *this = AutoBuffer(bytes); }

    /// The bytes that the cursor has passed.
    [[nodiscard]] std::size_t length() const { return length_; }

    template <std::unsigned_integral T>
    void append(T value)
    {
        store<T>(advance<sizeof(T)>({module, "AutoBuffer::append"}), value);
    }

    std::uint8_t dequeueUINT8() { return advance<1>({module, "AutoBuffer::dequeueUINT8"}).front(); }

private:
    static constexpr Module module{"Core/Software/KvCore/AutoBuffer"};

    template <std::size_t count>
    std::span<std::uint8_t, count> advance(const Origin& origin)
    {
        const auto rest = bytes_.subspan(length_);
        assertAtMost(origin, "sizeof(data)", count, rest.size());
        length_ += count;
        return rest.first<count>();
    }

    std::span<std::uint8_t> bytes_;
    std::size_t length_ = 0;
};

} // namespace kv
