#pragma once

#include "CountedInit.hpp"
#include "StringStream.hpp"

#include <functional>
#include <string_view>

namespace kv {

namespace logLevel {
inline constexpr int warning = 1; ///< also the version line of each library
inline constexpr int error = 3;
} // namespace logLevel

/// One record; its texts last as long as the sink's call.
struct LogRecord {
    int level;
    std::string_view module;
    int line;
    std::string_view function;
    std::string_view text;
};

/// The process's log. It prints nothing unless KVCORE_LOG is "stderr" or the path of a file to append to.
/// Each thread builds its own record, so threads never mix their texts.
class KV_API Logger {
public:
    /// Called for one record at a time, on the thread that wrote it. A sink must not log.
    using Sink = std::function<void(const LogRecord&)>;

    static Logger& getInstance();
    static void init();
    static void cleanup();

    /// Hands every record to the sink as well; an empty sink ends that.
    void setSink(Sink sink);

    /// Opens a record, in the default number format; std::endl emits it.
    Logger& startStream(int level, const char* module, int line, const char* function);
    Logger& operator<<(EndOfText);

    template <class T>
    Logger& operator<<(const T& value)
    {
        threadString().getStrStream() << value;
        return *this;
    }

    [[gnu::format(printf, 6, 7)]] void log(int level, const char* module, int line, const char* function,
                                           const char* format, ...);

private:
    Logger() = default;
    static ThreadString& threadString();
};

KV_API unsigned& __AutoInitLogger_Count();
inline const CountedInit loggerReference{__AutoInitLogger_Count(), Logger::init, Logger::cleanup};

} // namespace kv
