#include "tests/support/VirtualTime.hpp"

#include <KvCore/Timestamp.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kv::SYSTEMTIME;
using kv::Timestamp;

TEST(Timeout, TurnsNegativeOnlyAfterItsLastMillisecond)
{
    const test::VirtualTime time;
    const kv::Timeout timeout(120'000);
    kv::kvsleep(120'000);
    EXPECT_EQ(timeout.getRemaining(), 0);
    EXPECT_FALSE(timeout.isExpired());
    kv::kvsleep(1);
    EXPECT_EQ(timeout.getRemaining(), -1);
    EXPECT_TRUE(timeout.isExpired());
}

TEST(Timeout, RunsOnTheSystemsClockByDefault)
{
    const kv::Timeout timeout(2);
    kv::kvsleep(4);
    EXPECT_TRUE(timeout.isExpired());
}

TEST(Timestamp, CountsSecondsSince1970WhateverTheTimeZone)
{
    setenv("TZ", "AAA-9", 1);
    tzset();
    const std::pair<SYSTEMTIME, double> cases[] = {
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 0.0},
        {{1969, 12, 3, 31, 23, 59, 59, 500}, -0.5},
        {{2001, 9, 0, 9, 1, 46, 40, 1}, 1'000'000'000.001},
        {{2000, 2, 2, 29, 23, 59, 59, 999}, 951'868'799.999},
    };
    for (const auto& [time, seconds] : cases) {
        EXPECT_DOUBLE_EQ(Timestamp(time).asFLOAT64(), seconds);
        EXPECT_EQ(Timestamp(seconds).asSystemTime(), time) << seconds;
    }
}

TEST(Timestamp, WhatIsNoDateIsUnknown)
{
    for (const SYSTEMTIME time : {SYSTEMTIME{0, 5, 0, 17, 8}, {2023, 2, 0, 29}, {2020, 257, 0, 1}})
        EXPECT_EQ(Timestamp(Timestamp(time).asFLOAT64()).asSystemTime(), SYSTEMTIME{}) << time.wYear;
    for (const double seconds : {double{NAN}, double{INFINITY}, -1e300, 1e18})
        EXPECT_EQ(Timestamp(seconds).asSystemTime(), SYSTEMTIME{}) << seconds;
}

} // namespace
