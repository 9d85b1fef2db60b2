#pragma once

#include <KvCore/Timer.hpp>

namespace test {

/// Runs the libraries on a virtual clock while it lives, for tests that have no simulator to do so.
class VirtualTime {
public:
    VirtualTime() { kv::Timer::setClock(&clock_); }
    ~VirtualTime() { kv::Timer::setClock(nullptr); }

private:
    kv::VirtualClock clock_;
};

} // namespace test
