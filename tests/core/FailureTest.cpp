#include "tests/support/Failures.hpp"
#include "tests/support/Files.hpp"

#include <KvCore/Assert.hpp>
#include <KvCore/ScopeExit.hpp>
#include <kvcore.h>

#include <cmath>
#include <iomanip>
#include <latch>
#include <thread>

namespace {

using test::failsWith;
using testing::ElementsAre;

constexpr kv::Module module{"Tests"};

void jam()
{
    kv::fail(module, -2, "Motor ", std::uint8_t{65}, " jammed at 0x", std::hex, 255);
}

TEST(Failure, LogsWhereItHappenedAndGainsContextOnItsWayUp)
{
    const test::LogCapture log;
    const int status = kv::guarded([] {
        kv::withExplanation(
            module, [] { kv::withContext(module, jam, "Step ", 255); }, "While homing.");
    });

    EXPECT_TRUE(failsWith(status, -2, "Motor 65 jammed at 0xff\nWhile homing."));
    EXPECT_THAT(log.texts(), ElementsAre("Motor 65 jammed at 0xff", "Step 255", "While homing."));
    EXPECT_EQ(log.records()[0].level, 3);
    EXPECT_EQ(log.records()[0].module, "Tests");
    EXPECT_EQ(log.records()[0].function, "jam");

    char cut[6];
    ErrMgr_getMsg(cut, sizeof cut);
    EXPECT_STREQ(cut, "Motor");
}

TEST(Failure, HasPrintfForms)
{
    const test::LogCapture log;
    kv::Logger::getInstance().log(1, "Tests", 1, "f", "%d of %.1f", 3, 4.5);
    EXPECT_THAT(log.texts(), ElementsAre("3 of 4.5"));

    const kv::TraceException failure(-3, "Row %d\n", 9);
    failure.addMsg("in %s", "table");
    EXPECT_TRUE(failsWith(failure.getStatus(), -3, "Row 9\nin table"));
}

TEST(Failure, AssertionsNameWhatTheyTested)
{
    const std::string n = "Variable n has value 5 which ";
    const std::pair<void (*)(), std::string> cases[] = {
        {[] { kv::assertAtMost(module, "n", 5, 4); }, n + "is not less than or equal to target value 4."},
        {[] { kv::assertBelow(module, "n", 5, 5); }, n + "is not less than target value 5."},
        {[] { kv::assertAtLeast(module, "n", 5, 6); }, n + "is not greater than or equal to target value 6."},
        {[] { kv::assertAbove(module, "n", 5, 5); }, n + "is not greater than target value 5."},
        {[] { kv::assertEqual(module, "n", std::uint8_t{5}, 65); }, n + "does not equal target value 65."},
        {[] { kv::assertUnequal(module, "n", 5, 5); }, n + "is not inequal to target value 5."},
        {[] { kv::assertNotNull(module, "p", nullptr); }, "Variable p not allowed to be NULL."},
        {[] { kv::assertTrue(module, "a && b", false); }, "Expression \"a && b\" evaluated to false."},
    };
    for (const auto& [assertion, record] : cases) {
        const test::LogCapture log;
        EXPECT_TRUE(failsWith(kv::guarded(assertion), -1, "Internal Error."));
        EXPECT_THAT(log.texts(), ElementsAre(record, "Internal Error."));
    }
    EXPECT_NO_THROW(kv::assertAtMost(module, "n", 5, 5));
    EXPECT_NO_THROW(kv::assertAtLeast(module, "n", 5, 5));
}

TEST(Guard, LetsNoExceptionOfAnyKindOut)
{
    const char* noMemory = "The required amount of memory could not be allocated";
    EXPECT_TRUE(failsWith(kv::guarded([] { throw std::bad_alloc(); }), -1, noMemory));
    EXPECT_TRUE(failsWith(kv::guarded([] { std::string().reserve(SIZE_MAX); }), -1, noMemory));
    EXPECT_TRUE(failsWith(kv::guarded([] { throw std::runtime_error("x"); }), -1, "Internal Error."));
    EXPECT_TRUE(failsWith(kv::guarded([] { throw 42; }), -1, "Internal Error."));
    EXPECT_TRUE(std::isnan(kv::guardedOr(kv::noResult<float>, []() -> float { throw 42; })));
}

TEST(ScopeExit, AFailedRestoreHidesNoEarlierFailureButFailsAGoodCall)
{
    int restores = 0;
    const auto restore = [&] {
        ++restores;
        kv::fail(module, -1, "Restoring failed");
    };
    const auto procedure = [&](bool jams) {
        return kv::guarded([&] {
            kv::ScopeExit exit(restore);
            if (jams)
                jam();
            exit.finish();
        });
    };
    EXPECT_TRUE(failsWith(procedure(true), -2, "Motor 65 jammed at 0xff"));
    EXPECT_TRUE(failsWith(procedure(false), -1, "Restoring failed"));
    EXPECT_EQ(restores, 2);
}

TEST(ErrorText, BelongsToItsThread)
{
    std::latch bothFailed(2);
    const auto failAs = [&](const std::string& name) {
        const int status = kv::guarded([&] { kv::fail(module, -2, name); });
        bothFailed.arrive_and_wait();
        EXPECT_TRUE(failsWith(status, -2, name));
    };
    const std::jthread other(failAs, "the other thread");
    failAs("this thread");
}

TEST(StringStream, CutsAtItsLastByteAndStaysTerminated)
{
    std::array<char, 8> memory;
    memory.fill('?');
    kv::StringStream stream({memory.data(), 6});
    stream << "ab" << 123456 << "more";
    EXPECT_EQ(std::string_view(memory.data(), memory.size()), std::string_view("ab123\0??", 8));

    stream.clear();
    EXPECT_EQ((stream << std::uint8_t{65}).text(), "65");
}

TEST(Log, ANumberFormatEndsWithItsRecord)
{
    const test::LogCapture log;
    kv::Logger& logger = kv::Logger::getInstance();
    logger.startStream(1, "Tests", 1, "f")
        << std::hex << 255 << ' ' << std::setprecision(2) << 1.2345 << std::endl;
    logger.startStream(1, "Tests", 1, "f") << 255 << ' ' << 1.2345 << std::endl;
    EXPECT_THAT(log.texts(), ElementsAre("ff 1.2", "255 1.2345"));
}

TEST(Log, PrintsOnlyWhereTheEnvironmentSays)
{
    const auto printedWith = [](const std::string& target) {
        setenv("KVCORE_LOG", target.c_str(), 1);
        kv::Logger::init();
        testing::internal::CaptureStderr();
        kv::logError({module, "probe", 12}, "Seen");
        kv::Logger::cleanup();
        return testing::internal::GetCapturedStderr();
    };
    const auto isTheRecord = testing::EndsWith(" error Tests:12 probe: Seen\n");
    EXPECT_EQ(printedWith(""), "");
    EXPECT_THAT(printedWith("stderr"), isTheRecord);
    EXPECT_EQ(printedWith(test::pathOf("log.txt")), "");
    EXPECT_THAT(test::readFile(test::pathOf("log.txt")), isTheRecord);
}

TEST(CountedInit, StartsWithTheFirstReferenceAndCleansUpAfterTheLast)
{
    static std::string steps;
    unsigned count = 0;
    const auto init = [] { steps += "init "; };
    const auto cleanup = [] { steps += "cleanup"; };
    {
        const kv::CountedInit first(count, init, cleanup);
        {
            const kv::CountedInit second(count, init, cleanup);
        }
        EXPECT_EQ(steps, "init ");
    }
    EXPECT_EQ(steps, "init cleanup");
}

} // namespace
