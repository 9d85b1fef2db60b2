/*
 * Reads and writes test files in binary, and limits file sizes for the whole process.
 */
#include "tests/support/Files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

std::string pathOf(std::string_view name)
{
    // Needs XDG_DATA_HOME to be set.
    return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / name;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.is_open()) << path;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, std::string_view content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The flush makes a failed write show here rather than pass unseen in the destructor.
    EXPECT_TRUE(std::ofstream(path, std::ios::binary) << content << std::flush) << path;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &earlier_);
    // Lowers the soft limit alone, so the destructor may raise it again without privileges.
    const rlimit limit{bytes, earlier_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &earlier_);
}

} // namespace test
