// The computer and the process: time, environment, locale and terminal.
#pragma once

#include "SystemTime.hpp"

#include <kv_api.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

/// The reason that the system gave for the calling thread's last failed call.
KV_API std::string getSystemError();

namespace platform {

KV_API SYSTEMTIME localTime();

/// The system's own clock. Everything but the Timer asks the Timer.
std::chrono::microseconds uptime();
void sleepFor(std::chrono::microseconds duration);

/// Empty when it isn't set.
KV_API std::string environmentVariable(const char* name);

/// The processors that this process may run on.
KV_API unsigned processorCount();

/// Whether a person can see what goes to stderr, and whether one can answer it too.
KV_API bool stderrIsTerminal();
KV_API bool canAskAtTerminal();

KV_API void writeToStderr(std::string_view text);

/// The next line of stdin; nothing at its end.
KV_API std::optional<std::string> readInputLine();

/// While it lives, the C library writes and reads numbers on this thread without regard to the host's locale.
class NeutralLocale {
public:
    NeutralLocale();
    ~NeutralLocale();
    NeutralLocale(const NeutralLocale&) = delete;
    NeutralLocale& operator=(const NeutralLocale&) = delete;

private:
    void* previous_;
};

} // namespace platform
} // namespace kv
