#include "transport/IntelHex.hpp"

#include <KvCore/Text.hpp>

#include <algorithm>
#include <charconv>
#include <numeric>

namespace usblink {
namespace {

constexpr std::size_t maxDataBytes = 16;
constexpr std::size_t prefixBytes = 4; // the count, the address and the type
constexpr std::size_t checksumBytes = 1;
constexpr std::size_t addressSpaceBytes = 0x10000;

enum class RecordType : std::uint8_t { data = 0, end = 1, segmentExtension = 2, linearExtension = 4 };

struct Line {
    RecordType type;
    HexRecord record;
};

std::optional<std::vector<std::uint8_t>> decodePairs(std::string_view digits)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* pair = &digits[2 * i];
        if (std::from_chars(pair, pair + 2, bytes[i], 16).ptr != pair + 2)
            return std::nullopt;
    }
    return bytes;
}

std::optional<Line> parseLine(std::string_view text)
{
    const auto decoded = text.starts_with(':') ? decodePairs(text.substr(1)) : std::nullopt;
    if (!decoded || decoded->empty())
        return std::nullopt;

    const std::vector<std::uint8_t>& bytes = *decoded;
    const std::size_t count = bytes[0];
    if (count > maxDataBytes || bytes.size() != prefixBytes + count + checksumBytes ||
        std::accumulate(bytes.begin(), bytes.end(), 0) % 256 != 0)
        return std::nullopt;

    const auto address = static_cast<std::uint16_t>(bytes[1] << 8 | bytes[2]);
    if (address + count > addressSpaceBytes)
        return std::nullopt;
    return Line{static_cast<RecordType>(bytes[3]),
                {address, {bytes.begin() + prefixBytes, bytes.end() - checksumBytes}}};
}

/// Some linkers begin with an extension even where it changes no address.
bool isZeroExtension(const Line& line)
{
    return (line.type == RecordType::segmentExtension || line.type == RecordType::linearExtension) &&
           line.record.data == std::vector<std::uint8_t>{0, 0};
}

} // namespace

std::optional<std::vector<HexRecord>> parseIntelHex(std::string_view text)
{
    std::vector<HexRecord> records;
    for (text = kv::trimmed(text); !text.empty();) {
        const std::size_t length = std::min(text.find_first_of("\r\n"), text.size());
        const auto line = parseLine(kv::trimmed(text.substr(0, length)));
        text = kv::trimmed(text.substr(length));
        if (!line)
            return std::nullopt;
        if (isZeroExtension(*line))
            continue;

        records.push_back(line->record);
        if (line->type == RecordType::end && line->record.data.empty() && text.empty())
            return records;
        if (line->type != RecordType::data)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace usblink
