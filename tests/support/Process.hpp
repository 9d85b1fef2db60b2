// The test's process as the system sees it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace test {

/// Runs the body in a copy of this process, so that many runs can start from one prepared state, and gives
/// its answer. Only files keep its changes. Gives nothing, and fails the test, when the copy fails an
/// expectation, throws, crashes or computes without end.
std::optional<bool> inCopyOfProcess(const std::function<bool()>& body);

/// All the address space that is mapped, used or not.
std::size_t mappedBytes();

/// The part of it that can be read, written or run, less what the heap holds, used or free. The C library
/// reserves address space without access for the arena of each thread that allocates, and keeps freed blocks
/// for reuse, so neither says whether the process keeps more than it did.
std::size_t mappedBesideHeapBytes();

/// What has been allocated on the heap and not freed.
std::size_t heapBytes();

std::size_t openFileCount();

} // namespace test
