// The one clock behind every sleep, tick count and deadline.
#pragma once

#include "CountedInit.hpp"

#include <kv_api.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace kv {

class KV_API Clock {
public:
    using Duration = std::chrono::microseconds;

    virtual ~Clock();

    /// The time since the computer started.
    virtual Duration now() = 0;
    virtual void sleep(Duration duration) = 0;
};

/// A clock that moves only by sleeping, and sleeps in no time.
class VirtualClock final : public Clock {
public:
    Duration now() override { return Duration{elapsed_}; }
    void sleep(Duration duration) override { elapsed_ += duration.count(); }

private:
    std::atomic<Duration::rep> elapsed_ = 0;
};

class KV_API Timer {
public:
    static void init();
    static void cleanup();

    static Clock& clock();

    /// Replaces the system's clock until this is called with null. The caller keeps the clock alive.
    static void setClock(Clock* replacement);

    /// Milliseconds since the computer started.
    static std::int64_t tickCountMs();
};

KV_API void kvsleep(std::uint32_t milliseconds);

/// A deadline, counted from its construction.
class Timeout {
public:
    explicit Timeout(std::uint32_t milliseconds) : deadlineMs_(Timer::tickCountMs() + milliseconds) {}

    /// In milliseconds; 0 during the last one, negative once the deadline has passed.
    [[nodiscard]] std::int64_t getRemaining() const { return deadlineMs_ - Timer::tickCountMs(); }
    [[nodiscard]] bool isExpired() const { return getRemaining() < 0; }

private:
    std::int64_t deadlineMs_;
};

KV_API unsigned& __AutoInitTimer_Count();
inline const CountedInit timerReference{__AutoInitTimer_Count(), Timer::init, Timer::cleanup};

} // namespace kv
