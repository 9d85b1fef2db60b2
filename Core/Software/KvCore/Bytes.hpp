// Every file and packet is little-endian and goes through here.
#pragma once

#include "Text.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace kv {

static_assert(std::endian::native == std::endian::little, "store() and load() don't swap bytes");

template <class T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// The type is always spelled out, as in put<float>(x), so that the code shows the layout.

template <Number T>
void store(std::span<std::uint8_t, sizeof(T)> bytes, std::type_identity_t<T> value)
{
    std::memcpy(bytes.data(), &value, sizeof value);
}

template <Number T>
T load(std::span<const std::uint8_t, sizeof(T)> bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

/// The bytes of an array of numbers, for transfers too large to go value by value.
template <Number T>
auto bytesOf(std::span<T> values)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const std::uint8_t, std::uint8_t>;
    return std::span<Byte>(reinterpret_cast<Byte*>(values.data()), values.size_bytes());
}

inline std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return bytesOf(std::span<const char>(text));
}

/// The text in a field of bytes: up to its terminator, or all of the field when it has none.
inline std::string_view fieldText(std::span<const std::uint8_t> field)
{
    return fieldText(std::span(reinterpret_cast<const char*>(field.data()), field.size()));
}

/// What a ByteReader throws when it is asked for more than is left.
class KV_API EndOfBytes : public std::out_of_range {
public:
    EndOfBytes();
    ~EndOfBytes() override;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

    [[nodiscard]] std::size_t remaining() const { return rest_.size(); }

    std::span<const std::uint8_t> take(std::size_t count)
    {
        if (count > rest_.size())
            throw EndOfBytes();
        const auto taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    void skip(std::size_t count) { take(count); }

    template <Number T>
    T get()
    {
        return load<T>(take(sizeof(T)).first<sizeof(T)>());
    }

    std::string_view getText(std::size_t fieldBytes) { return fieldText(take(fieldBytes)); }

private:
    std::span<const std::uint8_t> rest_;
};

class KV_API ByteWriter {
public:
    template <Number T>
    void put(std::type_identity_t<T> value)
    {
        bytes_.resize(bytes_.size() + sizeof(T));
        store<T>(std::span<std::uint8_t>(bytes_).last<sizeof(T)>(), value);
    }

    void putBytes(std::span<const std::uint8_t> bytes);

    /// A field of this size: the text, cut so that a terminator fits, then zeros.
    void putText(std::string_view text, std::size_t fieldBytes);

    /// Fills up to an offset from the start.
    void padTo(std::size_t offset, std::uint8_t filler);

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace kv
