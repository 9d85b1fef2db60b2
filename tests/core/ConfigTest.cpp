#include "tests/support/Failures.hpp"

#include <KvCore/Config.hpp>

#include <sstream>

namespace {

using test::failsWith;
using testing::HasSubstr;

constexpr kv::ConfigOption options[] = {
    {"Delay  (ns)", "400.0"}, {"Steps", "7"}, {"Name", "none"}, {"On", "false"}};

kv::Config parsed(const std::string& text)
{
    kv::Config config;
    std::istringstream stream(text);
    config.parseOpts(options, stream);
    return config;
}

TEST(Config, TakesValuesFromTheTextElseDefaultsAndWritesThemBack)
{
    kv::Config config =
        parsed("noise\r\n[Laser]\r\n  Delay  (ns) =\t-1.5e2 \r\nOther=1\r\nName=a = b\nOn=TRUE");
    EXPECT_EQ(config.getFLOAT32("Delay  (ns)"), -150.0F);
    EXPECT_EQ(config.getInt("Steps"), 7);
    EXPECT_TRUE(config.getBool("On"));
    EXPECT_EQ(config.getString("Other", "unknown"), "unknown");

    config.setBool("On", false);
    std::ostringstream written;
    config.writeOpts(written);
    EXPECT_EQ(written.str(), "Delay  (ns)=-1.5e2\nSteps=7\nName=a = b\nOn=false\n");

    config.parseOpts(options, "");
    EXPECT_EQ(config.getString("Name"), "none");
}

TEST(Config, AValueThatIsNotOfItsTypeFailsWithItsKey)
{
    EXPECT_EQ(parsed("Steps=1.0").getInt("Steps"), 1);
    EXPECT_EQ(parsed("Steps=+12").getInt("Steps"), 12);

    const auto refuses = [](const std::string& value, auto get) {
        const kv::Config config = parsed("Steps=" + value);
        return failsWith(kv::guarded([&] { (void)(config.*get)("Steps"); }), -1, HasSubstr("\"Steps\""));
    };
    for (const char* value : {"", "nan", "inf", "12abc", "1,5", "0x10", "+-1", "1e39"})
        EXPECT_TRUE(refuses(value, &kv::Config::getFLOAT32)) << value;
    for (const char* value : {"nan", "12abc", "1.5", "3000000000"})
        EXPECT_TRUE(refuses(value, &kv::Config::getInt)) << value;
    EXPECT_TRUE(refuses("perhaps", &kv::Config::getBool));
}

TEST(Config, NoKeyOrValueCanSmuggleInAnotherLine)
{
    kv::Config config = parsed("");
    for (const auto& change :
         {kv::ConfigOption{"Name", "x\nSteps=1"}, {"Name", "x\r"}, {"Steps=1\nName", "x"}})
        EXPECT_EQ(kv::guarded([&] { config.setString(change.key, change.defaultText); }), -3);
    EXPECT_EQ(config.getString("Name"), "none");
}

TEST(Config, ListsASectionAndEditsATextInPlace)
{
    kv::Config config =
        parsed("; note\r\n[A]\r\nSteps = 1\r\nKept=yes\r\n[Rows]\r\n1\tPeak\r\n\r\n2\tDrop\r\n[B]\r\n3\r\n");
    std::vector<std::string> rows;
    config.getSection("Rows", rows);
    EXPECT_THAT(rows, testing::ElementsAre("1\tPeak", "2\tDrop"));

    config.setString("Steps", "2");
    config.setString("Name", "new");
    EXPECT_EQ(
        config.editedText("A"),
        "; "
        "note\r\n[A]\r\nName=new\r\nSteps=2\r\nKept=yes\r\n[Rows]\r\n1\tPeak\r\n\r\n2\tDrop\r\n[B]\r\n3\r\n");
}

} // namespace
