#include "Timer.hpp"

#include "Immortal.hpp"
#include "platform/System.hpp"

namespace kv {
namespace {

class SystemClock final : public Clock {
public:
    Duration now() override { return platform::uptime(); }
    void sleep(Duration duration) override { platform::sleepFor(duration); }
};

constinit std::atomic<Clock*> replacedClock = nullptr;

} // namespace

Clock::~Clock() = default;

void Timer::init()
{
    setClock(nullptr);
}

void Timer::cleanup()
{
    setClock(nullptr);
}

Clock& Timer::clock()
{
    static Immortal<SystemClock> systemClock;
    Clock* replacement = replacedClock;
    return replacement != nullptr ? *replacement : *systemClock;
}

void Timer::setClock(Clock* replacement)
{
    replacedClock = replacement;
}

std::int64_t Timer::tickCountMs()
{
    return std::chrono::floor<std::chrono::milliseconds>(clock().now()).count();
}

void kvsleep(std::uint32_t milliseconds)
{
    Timer::clock().sleep(std::chrono::milliseconds(milliseconds));
}

unsigned& __AutoInitTimer_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace kv
