#include "tests/support/Failures.hpp"
#include "tests/support/Locale.hpp"

#include <KvCore/AutoBuffer.hpp>

namespace {

TEST(Text, NumbersIgnoreTheHostsLocale)
{
    test::useDecimalCommaLocale();

    EXPECT_EQ(kv::toText(1234.5, ' ', 1000000), "1234.5 1000000");
    EXPECT_EQ(kv::formatText("%.2f", 1234.5), "1234.50");
    EXPECT_EQ(kv::parseNumber(" 1234.5\r\n"), 1234.5);
    EXPECT_EQ(kv::leadingNumber("1.5,2.5"), 1.5);
    EXPECT_EQ(kv::leadingInteger(" 24.1"), 24);
    EXPECT_TRUE(test::failsWith(kv::refuse(-3, 1234.5), -3, "1234.5"));
}

TEST(Bytes, AreLittleEndianAndTextsStayInTheirFields)
{
    kv::ByteWriter writer;
    writer.put<std::uint16_t>(0x1234);
    writer.put<float>(1.0F);
    writer.putText("abcd", 3);
    writer.padTo(11, ' ');
    EXPECT_THAT(std::vector(writer.bytes().begin(), writer.bytes().end()),
                testing::ElementsAre(0x34, 0x12, 0, 0, 0x80, 0x3F, 'a', 'b', 0, ' ', ' '));

    const std::uint8_t bytes[] = {0xFE, 0xFF, 'x', 'y', 1, 2, 3};
    kv::ByteReader reader(bytes);
    EXPECT_EQ(reader.get<std::int16_t>(), -2);
    EXPECT_EQ(reader.getText(2), "xy");
    EXPECT_THROW(reader.get<float>(), kv::EndOfBytes);
}

TEST(AutoBuffer, RefusesAValueThatDoesNotFitAndWritesNothingOfIt)
{
    const test::LogCapture log;
    std::array<std::uint8_t, 3> bytes{};
    kv::AutoBuffer cursor(bytes);
    cursor.append<std::uint16_t>(0x4010);

    EXPECT_TRUE(
        test::failsWith(kv::guarded([&] { cursor.append<std::uint16_t>(0xFFFF); }), -1, "Internal Error."));
    EXPECT_EQ(log.texts().front(),
              "Variable sizeof(data) has value 2 which is not less than or equal to target value 1.");
    EXPECT_THAT(bytes, testing::ElementsAre(0x10, 0x40, 0));
    EXPECT_EQ(cursor.length(), 2u);

    cursor.reset();
    EXPECT_EQ(cursor.dequeueUINT8(), 0x10);
}

} // namespace
