/*
 * Runs a piece of a test in a forked copy of the process, and measures the memory and files that
 * this process holds. The copy can answer through its exit code alone, so runAndExit encodes the
 * result there and inCopyOfProcess decodes it. The memory figures come from the sanitizer's
 * allocator if it is linked in, otherwise from glibc and /proc.
 */
#include "tests/support/Process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// AddressSanitizer keeps a heap of its own, and holds freed blocks back for a while.
extern "C" [[gnu::weak]] void __sanitizer_purge_allocator();
// Weak, so that the address is null when no sanitizer is linked; callers test it first.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_heap_size();

namespace test {
namespace {

// Neither can be taken for the 0 of a stray exit or the 1 of a sanitizer.
constexpr int exitNo = 40;
constexpr int exitYes = 41;

// Ends a body that loops forever, by SIGXCPU. It counts processor time, so a body that merely
// waits is not stopped.
constexpr rlim_t processorLimitS = 60;

int failureCount()
{
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

[[noreturn]] void runAndExit(const std::function<bool()>& body)
{
    const rlimit limit{processorLimitS, processorLimitS + 1};
    setrlimit(RLIMIT_CPU, &limit);
    // The copy inherits the failures that the test already had, so just new ones count.
    const int earlierFailures = failureCount();
    bool answer = false;
    EXPECT_NO_THROW(answer = body());
    std::fflush(nullptr);
    if (failureCount() != earlierFailures)
        _exit(EXIT_FAILURE);
    // _exit skips exit handlers and static destructors, which belong to the parent. It flushes no
    // streams either, hence the fflush above.
    _exit(answer ? exitYes : exitNo);
}

} // namespace

std::optional<bool> inCopyOfProcess(const std::function<bool()>& body)
{
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    const pid_t copy = fork();
    if (copy == 0)
        runAndExit(body);

    int status = 0;
    if (copy < 0 || waitpid(copy, &status, 0) != copy)
        ADD_FAILURE() << "No copy of the process: " << std::strerror(errno);
    else if (WIFSIGNALED(status))
        ADD_FAILURE() << "The run was ended: " << strsignal(WTERMSIG(status));
    else if (WEXITSTATUS(status) != exitYes && WEXITSTATUS(status) != exitNo)
        ADD_FAILURE() << "The run failed.";
    else
        return WEXITSTATUS(status) == exitYes;
    // Nothing means that the run gave no answer, and the failure is then already recorded in this
    // process; records made in the copy are lost with it.
    return std::nullopt;
}

std::size_t mappedBytes()
{
    if (__sanitizer_purge_allocator != nullptr)
        __sanitizer_purge_allocator();
    // The first number in statm is the total size in pages.
    std::size_t pages = 0;
    EXPECT_TRUE(std::ifstream("/proc/self/statm") >> pages);
    return pages * static_cast<std::size_t>(getpagesize());
}

std::size_t mappedBesideHeapBytes()
{
    std::size_t heap = 0;
    if (__sanitizer_get_heap_size != nullptr) {
        __sanitizer_purge_allocator();
        heap = __sanitizer_get_heap_size();
    } else {
        const struct mallinfo2 held = mallinfo2();
        // Blocks that malloc maps one by one are not part of the arena and are added.
        heap = held.arena + held.hblkhd;
    }
    std::ifstream maps("/proc/self/maps");
    std::size_t bytes = 0;
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0, end = 0;
        char permissions[5] = {};
        // Skips ranges without access rights, which are merely reserved.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, permissions) == 3 &&
            std::string_view(permissions, 3) != "---")
            bytes += end - start;
    }
    // The minimum keeps the unsigned difference from wrapping if the heap is reported larger than
    // the mappings.
    return bytes - std::min(bytes, heap);
}

std::size_t heapBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

std::size_t openFileCount()
{
    // Includes the descriptor that the listing itself opens, so compare two counts rather than
    // expect an absolute one.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

} // namespace test
