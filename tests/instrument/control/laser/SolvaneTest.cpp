#include "tests/instrument/control/laser/LaserBench.hpp"
#include "tests/support/Files.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace {

using namespace testing;
using test::failsWith;
using test::succeeds;

struct Solvane : test::LaserBench {
    void SetUp() override
    {
        test::writeFile(journal, "");
        setenv("SOLVANE_JOURNAL", journal.c_str(), 1);
        // Connects the instrument and fills in the profile with another driver; the tests register
        // type 3 themselves.
        install(sim::LaserType::newFocus);
    }

    static std::string standIn(const std::string& kind)
    {
        return STAND_IN_DIRECTORY "/" + kind + "/libSolvane.so";
    }

    /// Once it is loaded, a library is found by its bare name, like one on the search path.
    static void provide(const std::string& kind)
    {
        // The handle is not closed, so the library stays loaded for the rest of the process.
        ASSERT_NE(dlopen(standIn(kind).c_str(), RTLD_NOW), nullptr);
    }

    const std::string journal = test::pathOf("calls.txt");
};

TEST_F(Solvane, EachCallReachesItsEntry)
{
    provide("complete");
    wyx::profile().daqExtensionNm = 0.5;
    ASSERT_TRUE(succeeds(setLaserType(3)));
    std::uint16_t ready = 1;
    EXPECT_THAT((std::array{setLaserState(1), IsLaserReady(&ready), setLaserPower(2.5), Slv_setSweepRate(40),
                            setWavelength_sgl(1550, 1550.5), setWLwithoutDacExtend(1550, 1550.5),
                            wyx::setupLaser(5000, 64, 1), pollLaser(), wyx::sweepLaser(), setSweepState(0),
                            wyx::resetLaser(), cleanupLaserHW()}),
                Each(0));
    EXPECT_EQ(ready, 0);
    // Registering runs init, configPower and rate. For the first range, 1550.5 is widened to 1551
    // and both ends are extended by 0.5, giving 1549.5 to 1551.5; the outer limits are 1 below and
    // 0.1 above. The second range is neither widened nor extended, and its upper limit is its own
    // end.
    EXPECT_EQ(test::readFile(journal), "init\nconfigPower 7.5\nrate 12.9\n"
                                       "state 1\nisReady\npower 2.5\nrate 40\n"
                                       "wavelength 1548.5 1551.6 1549.5 1551.5\n"
                                       "wavelength 1549 1550.5 1550 1550.5\n"
                                       "setup 5000 64 1\npoll\nsweep\nsweepState 0\nreset\ncleanup\n");

    // A failure's status is the library's own, unless it is one that a host could take for success.
    setenv("SOLVANE_STATUS", "-5", 1);
    EXPECT_TRUE(failsWith(setLaserPower(1), -5, HasSubstr("status -5")));
    setenv("SOLVANE_STATUS", "17", 1);
    EXPECT_TRUE(failsWith(setLaserState(0), -2, HasSubstr("status 17")));
    EXPECT_TRUE(failsWith(IsLaserReady(&ready), -2, "Laser is not responding"));

    ASSERT_TRUE(succeeds(setLaserType(1)));
    EXPECT_EQ(Slv_setSweepRate(40), -2);
}

TEST_F(Solvane, AMissingOrIncompleteLibraryLeavesNoDriver)
{
    for (const bool missing : {true, false}) {
        ASSERT_TRUE(succeeds(setLaserType(1)));
        switchOn();
        if (!missing)
            provide("incomplete");
        EXPECT_TRUE(failsWith(setLaserType(3), -2, "Failed to register laser"));
        EXPECT_THAT((std::array{setLaserState(0), setLaserPower(5), Slv_setSweepRate(40), wyx::sweepLaser()}),
                    Each(-2));
        // The former laser was on and has been told nothing, so the LED must stay lit.
        EXPECT_TRUE(ledIsLit());
        EXPECT_THAT(sent(), IsEmpty());
    }
    // Not even init was called: the entries are all looked up before the first one is used.
    EXPECT_EQ(test::readFile(journal), "");
}

TEST_F(Solvane, IsFoundAboveTheFolderOfWyx32AndCleanedUpWhenThatIsUnloaded)
{
    namespace fs = std::filesystem;
    fs::create_directories(test::pathOf("product/bin"));
    fs::copy_file(standIn("complete"), test::pathOf("product/libSolvane.so"));
    fs::copy_file(WYX_LIB_DIRECTORY "/libwyx32.so", test::pathOf("product/bin/libwyx32.so"));

    // This second copy of the library has a profile of its own, which install did not fill in;
    // hence the zeros for power and rate below. The call goes through dlsym to reach the copy.
    void* library = dlopen(test::pathOf("product/bin/libwyx32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_TRUE(succeeds(reinterpret_cast<decltype(&setLaserType)>(dlsym(library, "setLaserType"))(3)));
    EXPECT_THAT(test::readFile(journal), Not(HasSubstr("cleanup")));
    dlclose(library);
    EXPECT_EQ(test::readFile(journal), "init\nconfigPower 0\nrate 0\ncleanup\n");
}

TEST_F(Solvane, AtExitTheCleanUpComesWhileTheLibraryIsWhole)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // The exit code is the status of setLaserType, so a code of 0 also proves that the driver was
    // registered.
    EXPECT_EXIT((provide("complete"), std::exit(setLaserType(3))), ExitedWithCode(0), "");
    // The clean-up must come before "destroyed", since the library may still need its static
    // objects for it.
    EXPECT_THAT(test::readFile(journal), EndsWith("rate 12.9\ncleanup\ndestroyed\n"));
}

} // namespace
