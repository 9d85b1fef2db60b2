// The one way to log and the one way to fail.
#pragma once

#include "Logger.hpp"
#include "Status.hpp"
#include "TraceException.hpp"

#include <string_view>

namespace kv {

/// The name under which the files of one source module write their records.
struct Module {
    const char* name;
};

/// Where a record comes from. A Module converts to the calling function and line; a member, a lambda or a
/// step that reports for its procedure gives the name itself: {module, "UsbLink::connect"}.
struct Origin {
    constexpr Origin(Module source, const char* functionName = __builtin_FUNCTION(),
                     int lineNumber = __builtin_LINE())
        : module(source.name), function(functionName), line(lineNumber)
    {
    }

    const char* module;
    const char* function;
    int line;
};

/// Error texts that several libraries give.
namespace message {
inline constexpr const char* internalError = "Internal Error.";
inline constexpr const char* outOfMemory = "The required amount of memory could not be allocated";
inline constexpr const char* communicationFailure =
    "Communication failure. Please ensure the device is properly connected.";
} // namespace message

namespace detail {
KV_API void writeRecord(int level, const Origin& origin, std::string_view text);
[[noreturn]] KV_API void fail(const Origin& origin, int status, std::string_view text);
} // namespace detail

template <class... Parts>
void logWarning(const Origin& origin, const Parts&... parts)
{
    detail::writeRecord(logLevel::warning, origin, toText(parts...));
}

template <class... Parts>
void logError(const Origin& origin, const Parts&... parts)
{
    detail::writeRecord(logLevel::error, origin, toText(parts...));
}

/// Logs the text, makes it the thread's error text and throws the status.
template <class... Parts>
[[noreturn]] void fail(const Origin& origin, int status, const Parts&... parts)
{
    detail::fail(origin, status, toText(parts...));
}

/// Logs the details and fails with the general text that a user should see of a broken link.
template <class... Parts>
[[noreturn]] void failCommunication(const Origin& origin, const Parts&... details)
{
    logError(origin, details...);
    fail(origin, status::internalError, message::communicationFailure);
}

/// Fails with the status of an inner call, under a text of the caller's own, unless it is 0.
template <class... Parts>
void check(const Origin& origin, int status, const Parts&... parts)
{
    if (status != status::ok)
        fail(origin, status, parts...);
}

/// Throws the status of an inner call unless it is 0, keeping the error text that the call left.
KV_API void throwIfFailed(int status);

/// Runs the action. A failure in it gains a record of these parts and goes on unchanged.
template <class Action, class... Parts>
decltype(auto) withContext(const Origin& origin, Action&& action, const Parts&... parts)
{
    try {
        return action();
    } catch (...) {
        logError(origin, parts...);
        throw;
    }
}

/// As withContext, and the user sees the context too, at the end of the error text.
template <class Action, class... Parts>
decltype(auto) withExplanation(const Origin& origin, Action&& action, const Parts&... parts)
{
    try {
        return action();
    } catch (const TraceException&) {
        logError(origin, parts...);
        appendErrorText(toText(parts...));
        throw;
    }
}

} // namespace kv
