#include "CommBuffer.hpp"

#include "Assert.hpp"
#include "Bytes.hpp"

namespace kv {

CommBuffer::CommBuffer(std::size_t size)
    : storage_(headerRoom + size + trailerRoom), whole_(storage_), data_(whole_.subspan(headerRoom, size))
{
}

std::span<std::uint8_t> CommBuffer::getHeader(std::size_t length) const
{
    return getFrame(length, 0);
}

std::span<std::uint8_t> CommBuffer::getFrame(std::size_t before, std::size_t after) const
{
    constexpr Origin origin{Module{"Core/Software/KvCore/CommBuffer"}, "CommBuffer::getFrame"};
    const auto dataOffset = static_cast<std::size_t>(data_.data() - whole_.data());
    assertAtMost(origin, "before", before, dataOffset);
    assertAtMost(origin, "after", after, whole_.size() - dataOffset);
    return whole_.subspan(dataOffset - before, before + after);
}

std::string CommBuffer::asString() const
{
    return std::string(fieldText(data_));
}

} // namespace kv
