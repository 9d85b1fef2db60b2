// The instrument lives on the core library's clock, like its host.
#pragma once

#include <KvCore/Timer.hpp>
#include <KvCore/Truncate.hpp>

namespace sim {

using Time = kv::Clock::Duration;

inline Time now()
{
    return kv::Timer::clock().now();
}

inline void letPass(Time duration)
{
    kv::Timer::clock().sleep(duration);
}

inline Time fromSeconds(double seconds)
{
    return Time{kv::truncateTo<Time::rep>(seconds * 1e6)};
}

} // namespace sim
