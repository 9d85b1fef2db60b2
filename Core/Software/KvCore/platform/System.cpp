/*
 * Wraps the system's clocks, environment, processor mask, terminal and locale in small functions
 * that mostly keep no state. Where a query fails, they fall back to a plain value: a zero time, an
 * empty string or one processor. NeutralLocale is the exception, as it changes the calling
 * thread's locale and puts it back when it goes.
 */
#include "System.hpp"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace kv {

std::string getSystemError()
{
    // errno changes with later calls, so ask before doing anything else that might fail.
    return std::generic_category().message(errno);
}

namespace platform {

SYSTEMTIME localTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (localtime_r(&now.tv_sec, &local) == nullptr)
        return {};
    const auto word = [](long value) { return static_cast<std::uint16_t>(value); };
    // The C library counts years from 1900 and months from 0: 101 and 0 become 2001 and 1.
    return {.wYear = word(local.tm_year + 1900),
            .wMonth = word(local.tm_mon + 1),
            .wDayOfWeek = word(local.tm_wday),
            .wDay = word(local.tm_mday),
            .wHour = word(local.tm_hour),
            .wMinute = word(local.tm_min),
            .wSecond = word(std::min(local.tm_sec, 59)), // a leap second
            .wMilliseconds = word(now.tv_nsec / 1'000'000)};
}

std::chrono::microseconds uptime()
{
    using namespace std::chrono;
    timespec now{};
    // This clock also runs while the computer sleeps, and setting the date doesn't move it.
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Rounds down: 1 s and 1999 ns give 1000001 µs.
    return floor<microseconds>(seconds(now.tv_sec) + nanoseconds(now.tv_nsec));
}

void sleepFor(std::chrono::microseconds duration)
{
    std::this_thread::sleep_for(duration);
}

std::string environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

unsigned processorCount()
{
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? static_cast<unsigned>(CPU_COUNT(&allowed))
                                                               : 1;
}

bool stderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

bool canAskAtTerminal()
{
    if (!stderrIsTerminal() || isatty(STDIN_FILENO) == 0)
        return false;
    // A job in the background would be stopped by its first read.
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    // -1 means that stdin is not this process's controlling terminal, and then job control doesn't
    // stop a read.
    return foreground == -1 || foreground == getpgrp();
}

void writeToStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::optional<std::string> readInputLine()
{
    std::string line;
    // An int, so that EOF stays distinct from each byte value.
    for (int c = std::getchar(); c != '\n'; c = std::getchar()) {
        if (c == EOF)
            return std::nullopt;
        line.push_back(static_cast<char>(c));
    }
    return line;
}

NeutralLocale::NeutralLocale()
{
    // Made once, at first use, and then shared by the threads; it is not freed.
    static const locale_t neutral = newlocale(LC_ALL_MASK, "C", nullptr);
    // Affects the calling thread only, so the object must be destroyed on the thread that made it,
    // and nested ones in reverse order.
    previous_ = uselocale(neutral);
}

NeutralLocale::~NeutralLocale()
{
    uselocale(static_cast<locale_t>(previous_));
}

} // namespace platform
} // namespace kv
