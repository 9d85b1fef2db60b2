#include "TraceException.hpp"

namespace kv {

TraceException::TraceException(int status) : status_(status)
{
    setErrorText({});
}

TraceException::TraceException(int status, const char* format, ...) : status_(status)
{
    std::va_list arguments;
    va_start(arguments, format);
    setErrorText(formatTextV(format, arguments));
    va_end(arguments);
}

void TraceException::addMsg(const char* format, ...) const
{
    std::va_list arguments;
    va_start(arguments, format);
    appendErrorText(formatTextV(format, arguments));
    va_end(arguments);
}

const char* TraceException::what() const noexcept
{
    return errorText().data();
}

} // namespace kv
