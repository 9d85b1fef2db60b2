/*
 * Gives parseIntelHex texts that it must accept, comparing the records, and texts with a fault,
 * for which it must return nothing, not even the good records before the fault.
 */
#include "transport/IntelHex.hpp"

#include <gmock/gmock.h>

namespace {

using usblink::HexRecord;
using usblink::parseIntelHex;

TEST(IntelHex, GivesTheRecordsOfEveryLegalSpelling)
{
    // The end record is passed on too, as address 0 without data.
    const std::vector<HexRecord> expected{
        {0x0030, {0x02, 0x33, 0x7A}},
        {0xFFF0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {0, {}},
    };
    // The second text has small letters, CRLF, a blank line, a trailing space and no last line
    // break. The third has address extensions of zero, which are accepted and give no record.
    for (const char* text : {
             ":0300300002337A1E\n:10FFF000000102030405060708090A0B0C0D0E0F89\n:00000001FF\n",
             ":0300300002337a1e\r\n\r\n:10fff000000102030405060708090a0b0c0d0e0f89 \r\n:00000001ff",
             ":020000040000FA\n:0300300002337A1E\n:020000020000FC\n"
             ":10FFF000000102030405060708090A0B0C0D0E0F89\n:00000001FF\n\n",
         })
        EXPECT_EQ(parseIntelHex(text), expected) << text;
}

// Each record's checksum is right, unless that is the fault.
TEST(IntelHex, RefusesATextWithAnyFault)
{
    // Begins with a line break to finish the record it is appended to.
    const std::string end = "\n:00000001FF\n";
    // A record's bytes and checksum add up to a multiple of 256: those of the first record sum to
    // 0xE2, so 1E is right and 1F is not. The 17 bytes are refused for their number alone, as 0x11
    // + 0xEF is 0x100.
    const std::pair<const char*, std::string> cases[]{
        {"empty", ""},
        {"no end", ":0300300002337A1E\n"},
        {"data after the end", end + ":0300300002337A1E" + end},
        {"an end with data", ":0100000155A9"},
        {"checksum", ":0300300002337A1F" + end},
        {"no colon", ";0300300002337A1E" + end},
        {"only a colon", ":" + end},
        {"no digit", ":01000000G0FF" + end},
        {"a sign", ":01000000-0FF" + end},
        {"half a pair", ":0300300002337A1E0" + end},
        {"fewer bytes than counted", ":0400300002337A1D" + end},
        {"more bytes than counted", ":0200300002337A1F" + end},
        {"17 bytes", ":11000000" + std::string(34, '0') + "EF" + end},
        {"past the last address", ":02FFFF000102FD" + end},
        {"an address extension", ":020000040001F9" + end},
        {"a start address", ":0400000500000000F7" + end},
    };
    for (const auto& [fault, text] : cases)
        EXPECT_EQ(parseIntelHex(text), std::nullopt) << fault;
}

} // namespace
