#pragma once

#include "ErrorManager.hpp"

#include <exception>

namespace kv {

/// The one exception that the libraries throw at each other. It carries the status; its text is the error
/// text of the thread that threw it.
class KV_API TraceException : public std::exception {
public:
    /// Starts a new error text, which the inserters fill.
    explicit TraceException(int status);
    [[gnu::format(printf, 3, 4)]] TraceException(int status, const char* format, ...);

    template <class T>
    TraceException& operator<<(const T& value)
    {
        ErrorManager::getInstance().getThreadString().getStrStream() << value;
        return *this;
    }

    TraceException& operator<<(EndOfText) { return *this; }

    /// Adds context to the error text, on a line of its own.
    [[gnu::format(printf, 2, 3)]] void addMsg(const char* format, ...) const;

    [[nodiscard]] int getStatus() const { return status_; }
    [[nodiscard]] const char* what() const noexcept override;

private:
    int status_;
};

} // namespace kv
