#include "Bytes.hpp"

#include <algorithm>

namespace kv {

EndOfBytes::EndOfBytes() : std::out_of_range("The data end before their last field.") {}

EndOfBytes::~EndOfBytes() = default;

void ByteWriter::putBytes(std::span<const std::uint8_t> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::putText(std::string_view text, std::size_t fieldBytes)
{
    std::string field(fieldBytes, '\0');
    copyText(field, text);
    putBytes(bytesOf(field));
}

void ByteWriter::padTo(std::size_t offset, std::uint8_t filler)
{
    bytes_.resize(std::max(bytes_.size(), offset), filler);
}

} // namespace kv
