#include "Failure.hpp"

#include <string>

namespace kv {

void detail::writeRecord(int level, const Origin& origin, std::string_view text)
{
    Logger::getInstance().startStream(level, origin.module, origin.line, origin.function)
        << text << std::endl;
}

void detail::fail(const Origin& origin, int status, std::string_view text)
{
    writeRecord(logLevel::error, origin, text);
    throw TraceException(status) << text << std::endl;
}

void throwIfFailed(int status)
{
    if (status == status::ok)
        return;
    const std::string text(errorText());
    throw TraceException(status) << text << std::endl;
}

} // namespace kv
