#include "Memory.hpp"

#include <algorithm>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kv::platform {
namespace {

/// Mapped behind each block and marked as forbidden, so that AddressSanitizer sees an overrun here as it does
/// on the heap. Untouched pages cost nothing.
constexpr std::size_t redZoneBytes = std::size_t{64} << 10;

} // namespace

VirtualBlock::VirtualBlock(std::size_t bytes)
{
    if (bytes == 0)
        return;
    if (bytes > PTRDIFF_MAX - redZoneBytes)
        throw std::bad_alloc();
    void* start =
        mmap(nullptr, bytes + redZoneBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    // Scans stream through tens of megabytes; large pages spare most of the page faults.
    madvise(start, bytes, MADV_HUGEPAGE);
    bytes_ = {static_cast<std::byte*>(start), bytes};
    ASAN_POISON_MEMORY_REGION(bytes_.data() + bytes, redZoneBytes);
}

VirtualBlock::~VirtualBlock()
{
    if (bytes_.empty())
        return;
    ASAN_UNPOISON_MEMORY_REGION(bytes_.data() + bytes_.size(), redZoneBytes);
    munmap(bytes_.data(), bytes_.size() + redZoneBytes);
}

bool VirtualBlock::lock(std::size_t bytes) const
{
    // Not through mlock(), which the sanitizers replace by a call that does nothing.
    return syscall(SYS_mlock, bytes_.data(), std::min(bytes, bytes_.size())) == 0;
}

std::size_t raiseLockLimit(std::size_t wantedBytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0)
        return 0;
    if (limit.rlim_cur >= wantedBytes)
        return limit.rlim_cur;

    // Only a privileged process may raise the hard limit; any may go up to it.
    const rlimit wanted{wantedBytes, std::max<rlim_t>(wantedBytes, limit.rlim_max)};
    if (setrlimit(RLIMIT_MEMLOCK, &wanted) == 0)
        return wantedBytes;
    const rlimit allowed{limit.rlim_max, limit.rlim_max};
    return setrlimit(RLIMIT_MEMLOCK, &allowed) == 0 ? limit.rlim_max : limit.rlim_cur;
}

std::uint64_t installedMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageBytes > 0 ? static_cast<std::uint64_t>(pages * pageBytes) : 0;
}

} // namespace kv::platform
