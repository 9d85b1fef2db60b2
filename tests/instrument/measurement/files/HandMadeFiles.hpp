// Measurement files of every version, laid out by their offsets without the help of the libraries.
//
// All hold two complex points: S is 1+3i, 2+4i and P is 5+7i, 6+8i. As far as a version has the fields, it is
// a transmission measurement from 200000 GHz in steps of 0.125 GHz and from -1.5 ns in steps of 0.25 ns.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace test {

struct Layout {
    std::string bytes;

    /// The values one after another, each in its own type, from this offset on.
    template <class... Values>
    Layout& at(std::size_t offset, const Values&... values)
    {
        ((put(offset, &values, sizeof values), offset += sizeof values), ...);
        return *this;
    }

    Layout& text(std::size_t offset, std::string_view characters)
    {
        put(offset, characters.data(), characters.size());
        return *this;
    }

private:
    void put(std::size_t offset, const void* data, std::size_t size)
    {
        bytes.resize(std::max(bytes.size(), offset + size));
        std::memcpy(bytes.data() + offset, data, size);
    }
};

using TimeWords = std::array<std::uint16_t, 8>;
inline constexpr TimeWords acquiredWords{2024, 3, 4, 14, 9, 26, 53, 500};
inline constexpr TimeWords calibratedWords{2023, 12, 0, 31, 23, 59, 58, 0};

/// The version in tenths. What the readers pass over is 99.
inline Layout dataFile(int version)
{
    constexpr std::uint16_t type = 1, unread = 99;
    Layout file;
    file.at(0, static_cast<float>(version / 10.0));
    if (version == 10) {
        file.at(4, 1498.96224, 1510.0, 99.0).at(28, 0.25, 99.0).at(44, 8.0, unread).at(54, type, 99U);
        file.at(60, 6U, 99U).at(68, 4U).at(72, std::array<std::uint16_t, 7>{2024, 3, 14, 9, 53, 500, 4});
    } else if (version == 20) {
        file.at(4, 1498.96224, 1510.0).at(20, 0.25, 99.0).at(36, 8.0, unread).at(46, type, 99U);
        file.at(52, 6U, 99U).at(60, 4U).at(64, acquiredWords);
    } else if (version == 30) {
        file.text(4, "ZYR/OFDR").at(12, 200000.0, 0.125).at(28, 0.25).at(36, type).at(38, 1.25);
        file.at(46, 6U, 8U).at(54, 4U).at(58, acquiredWords);
    } else {
        file.text(4, "ZYR/OFDR").at(12, 200000.0, 0.125).at(28, -1.5, 0.25).at(44, type).at(46, 1.25);
        if (version == 31)
            file.at(54, 6U, 8U).at(62, 4U).at(66, acquiredWords);
        else
            file.at(54, 12U).at(58, 6U, 8U).at(66, 4U).at(70, acquiredWords);
    }
    if (version >= 33)
        file.at(86, calibratedWords);
    if (version >= 34)
        file.at(102, 1.0, 2.0, 3.0, 4.0, 5.0).at(142, 6.0, 7.0, 8.0, 9.0, 10.0).at(182, std::uint8_t{1});
    if (version >= 35)
        file.at(183, 40.0F);
    if (version >= 33)
        file.bytes.resize(2048, ' ');
    file.at(file.bytes.size(), 5.0, 6.0, 7.0, 8.0, 1.0, 2.0, 3.0, 4.0);
    file.bytes += "patch cord@";
    return file;
}

inline Layout zyr2File(std::uint32_t version)
{
    Layout file;
    file.at(0, 1U, std::int64_t{2114}).text(12, "ZYRMeas").at(62, version).at(66, 2U);
    file.at(70, 200000.0F, 0.25F).at(78, -1.5F, 0.25F).at(86, 40.0F, 12U).at(94, std::uint8_t{1});
    file.at(95, 6, 1.25F).at(103, 1710408413.5, 1704067198.0).text(119, "patch cord");
    file.at(169, 1.0F, 2.0F, 3.0F, 4.0F, 5.0F).at(189, 6.0F, 7.0F, 8.0F, 9.0F, 10.0F).at(209, 0xCAFEU);
    if (version >= 5)
        file.at(213, std::uint8_t{1}).text(214, "bench").text(264, "1.9.2").at(314, 3U);
    file.bytes.resize(2114, ' ');
    file.at(2114, 1.0F, 3.0F, 2.0F, 4.0F, 5.0F, 7.0F, 6.0F, 8.0F);
    if (version >= 5)
        file.bytes += "xyz";
    return file;
}

} // namespace test
