/*
 * Checks that the version getter skips null outputs and still fills the others.
 */
#include <wyx/version.h>

#include <gtest/gtest.h>

namespace {

TEST(Version, PlainFormSkipsNullPointers)
{
    uint32_t major = 0;
    uint32_t year = 0;
    EXPECT_EQ(getZYRVersion(&major, nullptr, nullptr, &year, nullptr, nullptr), 0);
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(year, 2001u);
}

} // namespace
