#pragma once

#include <kv_api.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv {

/// The data of a message, with room around them for the headers and trailers of the layers below.
class KV_API CommBuffer {
public:
    static constexpr std::size_t headerRoom = 16;
    static constexpr std::size_t trailerRoom = 8;

    /// For this many data bytes, all zero.
    explicit CommBuffer(std::size_t size);

    /// Over the caller's memory and without any room around it, so that an acquisition lands where it is
    /// needed without a copy.
    explicit CommBuffer(std::span<std::uint8_t> destination) : whole_(destination), data_(destination) {}

    CommBuffer(const CommBuffer&) = delete;
    CommBuffer& operator=(const CommBuffer&) = delete;

    [[nodiscard]] std::span<std::uint8_t> getData() const { return data_; }
    explicit operator std::uint8_t*() const { return data_.data(); }

    /// The bytes just before the data.
    [[nodiscard]] std::span<std::uint8_t> getHeader(std::size_t length) const;

    /// The bytes from `before` the start of the data to `after` that start.
    [[nodiscard]] std::span<std::uint8_t> getFrame(std::size_t before, std::size_t after) const;

    /// The data up to their first zero byte.
    [[nodiscard]] std::string asString() const;

private:
    std::vector<std::uint8_t> storage_;
    std::span<std::uint8_t> whole_;
    std::span<std::uint8_t> data_;
};

} // namespace kv
