#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// Gives each test a new data folder, which also keeps it away from the user's real calibration.
class OwnDataFolder : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        folder_ = std::filesystem::temp_directory_path() / "wyx-test-XXXXXX";
        if (mkdtemp(folder_.data()) == nullptr)
            std::abort();
        setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    }

    void OnTestEnd(const testing::TestInfo&) override { std::filesystem::remove_all(folder_); }

    std::string folder_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new OwnDataFolder);
    return RUN_ALL_TESTS();
}
