#include "Timestamp.hpp"

#include <chrono>
#include <cmath>

namespace kv {
namespace {

using namespace std::chrono;

constexpr double secondsOf(const year_month_day& date)
{
    return duration<double>(sys_days(date).time_since_epoch()).count();
}

constexpr year firstYear{1};
constexpr year lastYear{9999};
constexpr double unknownSeconds = secondsOf(year{0} / January / 1);
constexpr double firstSeconds = secondsOf(firstYear / January / 1);
constexpr double endSeconds = secondsOf((lastYear + years{1}) / January / 1);

bool isCalendarTime(const SYSTEMTIME& time)
{
    // The chrono types keep only the low bits of what they are given.
    return time.wYear >= int{firstYear} && time.wYear <= int{lastYear} && time.wMonth <= 12 &&
           time.wDay <= 31 && (year{time.wYear} / time.wMonth / time.wDay).ok() && time.wHour < 24 &&
           time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

template <class T>
std::uint16_t word(T value)
{
    return static_cast<std::uint16_t>(value);
}

} // namespace

void Timestamp::setTimestamp(const SYSTEMTIME& time)
{
    if (!isCalendarTime(time)) {
        seconds_ = unknownSeconds;
        return;
    }
    const duration<double> timeOfDay =
        hours{time.wHour} + minutes{time.wMinute} + seconds{time.wSecond} + milliseconds{time.wMilliseconds};
    seconds_ = secondsOf(year{time.wYear} / time.wMonth / time.wDay) + timeOfDay.count();
}

SYSTEMTIME Timestamp::asSystemTime() const
{
    if (!(seconds_ >= firstSeconds && seconds_ < endSeconds))
        return {};
    const sys_time<milliseconds> instant{round<milliseconds>(duration<double>(seconds_))};
    const sys_days midnight = floor<days>(instant);
    const year_month_day date{midnight};
    const hh_mm_ss clock{instant - midnight};
    return {.wYear = word(int{date.year()}),
            .wMonth = word(unsigned{date.month()}),
            .wDayOfWeek = word(weekday{midnight}.c_encoding()),
            .wDay = word(unsigned{date.day()}),
            .wHour = word(clock.hours().count()),
            .wMinute = word(clock.minutes().count()),
            .wSecond = word(clock.seconds().count()),
            .wMilliseconds = word(clock.subseconds().count())};
}

} // namespace kv
