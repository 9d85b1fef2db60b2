#include "tests/support/Files.hpp"

#include <KvCore/platform/File.hpp>
#include <KvCore/platform/Memory.hpp>
#include <KvCore/platform/Paths.hpp>

#include <gmock/gmock.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace kv::platform;
using test::pathOf;

TEST(WriteFile, AFailureLeavesTheEarlierFileAndNothingElse)
{
    const std::string path = pathOf("result.dat");
    test::writeFile(path, "earlier");
    {
        const test::FileSizeLimit limit(100);
        EXPECT_EQ(writeTextFile(path, std::string(101, 'x')), WriteResult::cannotWrite);
    }
    const auto breakOff = [](OutputFile& file) {
        file.write("half");
        throw std::bad_alloc();
    };
    EXPECT_THROW((void)writeFile(path, breakOff), std::bad_alloc);

    EXPECT_EQ(test::readFile(path), "earlier");
    EXPECT_THAT(findFiles(pathOf(""), ""), testing::ElementsAre("result.dat"));
}

TEST(WriteFile, TellsAPlaceThatCannotBeOpenedFromAFullOne)
{
    for (const std::string& path : {pathOf("absent/file"), pathOf(""), std::string()})
        EXPECT_EQ(writeTextFile(path, "x"), WriteResult::cannotOpen) << path;
    EXPECT_EQ(writeTextFile("/dev/full", "x"), WriteResult::cannotWrite);
}

TEST(WriteFile, ReplacesTheContentButKeepsLinksAndPermissions)
{
    constexpr auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    test::writeFile(pathOf("target"), "a longer, earlier text");
    fs::permissions(pathOf("target"), ownerOnly);
    fs::create_symlink("target", pathOf("link"));
    fs::current_path(pathOf(""));

    EXPECT_EQ(writeTextFile("link", "new"), WriteResult::written);
    EXPECT_EQ(writeTextFile("bare name", "other"), WriteResult::written);

    EXPECT_EQ(test::readFile(pathOf("target")), "new");
    EXPECT_EQ(fs::status(pathOf("target")).permissions(), ownerOnly);
    EXPECT_EQ(readTextFile(pathOf("bare name")), "other");
}

TEST(InputFile, ReadsOnlyWhatIsThereAndNeverWaitsForAPipe)
{
    test::writeFile(pathOf("five"), "12345");
    auto file = InputFile::open(pathOf("five"));
    ASSERT_TRUE(file);
    std::array<std::uint8_t, 2> two{};
    file->seek(2);
    EXPECT_TRUE(file->read(two));
    EXPECT_THAT(two, testing::ElementsAre('3', '4'));
    EXPECT_FALSE(file->read(two));

    ASSERT_EQ(mkfifo(pathOf("pipe").c_str(), 0600), 0);
    for (const std::string& path : {pathOf("pipe"), pathOf(""), pathOf("absent"), std::string("/dev/zero")})
        EXPECT_FALSE(InputFile::open(path)) << path;
}

TEST(Paths, ApplicationDataFollowTheDesktopConvention)
{
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(kv::getApplicationDataDirectory("ZYR\\"), "/data/ZYR/");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kv::getApplicationDataDirectory("ZYR"), "/home/someone/.local/share/ZYR");
}

TEST(Paths, AModuleIsFoundByAnAddressInIt)
{
    const fs::path core = moduleDirectory(reinterpret_cast<const void*>(&kv::joinPath));
    EXPECT_TRUE(core.is_absolute() && fs::exists(core / "libKvCore.so")) << core;
    EXPECT_TRUE(fs::exists(fs::path(programDirectory()) / "core_tests"));
}

TEST(VirtualBlock, IsZeroedAndRefusesAnImpossibleSize)
{
    const VirtualBlock block(10 * sizeof(float));
    EXPECT_EQ(std::ranges::count(block.as<float>(), 0.0F), 10);
    EXPECT_THROW(VirtualBlock{std::size_t{1} << 60}, std::bad_alloc);
    EXPECT_THROW(VirtualBlock{SIZE_MAX}, std::bad_alloc);
}

} // namespace
