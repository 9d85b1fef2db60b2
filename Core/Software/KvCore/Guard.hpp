// The boundary of a plain export: no exception passes it.
#pragma once

#include "Failure.hpp"

#include <array>
#include <limits>
#include <type_traits>

namespace kv {

/// Inside a catch block: the status of the exception in flight, whatever its type, with the error text set.
KV_API int statusOfCurrentException() noexcept;

/// Runs the body of an export. Gives the status of what it threw, else the status that it returned, if any.
template <class Body>
int guarded(Body&& body) noexcept
{
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return status::ok;
        } else {
            static_assert(std::is_same_v<decltype(body()), int>,
                          "a guarded body returns a status or nothing");
            return body();
        }
    } catch (...) {
        return statusOfCurrentException();
    }
}

/// The same for tidying up after a failure: the thread's error text stays as it was.
template <class Body>
int guardedQuietly(Body&& body) noexcept
{
    std::array<char, ThreadString::capacityBytes> earlierText;
    copyText(earlierText, errorText());
    const int status = guarded(body);
    setErrorText(earlierText.data());
    return status;
}

/// For an export that returns a value instead of a status: the body's result, or after a failure one that
/// can't be taken for a result.
template <class T, class Body>
T guardedOr(T afterFailure, Body&& body) noexcept
{
    T result = afterFailure;
    guarded([&] { result = body(); });
    return result;
}

/// What an output holds when there is no result.
template <class T>
inline constexpr T noResult = std::numeric_limits<T>::quiet_NaN();

/// Turns an export's arguments down without a log record: sets the error text and gives the status back.
template <class... Parts>
[[nodiscard]] int refuse(int status, const Parts&... parts) noexcept
{
    setErrorText({});
    (ErrorManager::getInstance().getThreadString().getStrStream() << ... << parts);
    return status;
}

} // namespace kv
