#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/resource.h>

namespace test {

/// A path in the test's own folder, which is empty at its start and is removed at its end.
std::string pathOf(std::string_view name);

/// Plain file access that owes nothing to the libraries. The strings hold bytes.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view content);

/// While it lives, no file can grow beyond this size, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();

private:
    rlimit earlier_{};
};

} // namespace test
