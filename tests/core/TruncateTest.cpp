#include <KvCore/Truncate.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kv::truncateChecked;
using kv::truncateTo;

TEST(Truncate, CheckedFormHoldsExactlyTheRangeOfItsInteger)
{
    EXPECT_EQ(truncateChecked<uint32_t>(-0.9), 0u);
    EXPECT_EQ(truncateChecked<uint32_t>(4294967295.9), 4294967295u);
    EXPECT_EQ(truncateChecked<int32_t>(-2147483648.9), INT32_MIN);
    EXPECT_EQ(truncateChecked<int32_t>(-2147483648.0f), INT32_MIN);
    for (const double beyond : {-1.0, 4294967296.0, double{NAN}, double{INFINITY}})
        EXPECT_FALSE(truncateChecked<uint32_t>(beyond)) << beyond;
    EXPECT_FALSE(truncateChecked<int32_t>(2147483648.0f));
    EXPECT_FALSE(truncateChecked<uint64_t>(18446744073709551616.0));
}

TEST(Truncate, PlainFormIsDefinedForEveryValue)
{
    EXPECT_EQ(truncateTo<int32_t>(-2.9f), -2);
    EXPECT_EQ(truncateTo<int32_t>(3e9), INT32_MIN);
    EXPECT_EQ(truncateTo<int32_t>(NAN), INT32_MIN);
    EXPECT_EQ(truncateTo<uint32_t>(-1.5), 0xFFFFFFFFu);
    EXPECT_EQ(truncateTo<uint16_t>(65541.7f), 5);
    EXPECT_EQ(truncateTo<uint32_t>(INFINITY), 0u);
}

} // namespace
