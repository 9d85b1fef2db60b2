#include "Logger.hpp"

#include "Immortal.hpp"
#include "platform/File.hpp"
#include "platform/System.hpp"

#include <mutex>
#include <optional>

namespace kv {
namespace {

struct Outputs {
    std::mutex lock;
    Logger::Sink sink;
    bool toStderr = false;
    std::optional<platform::OutputFile> file;
};

Outputs& outputs()
{
    static Immortal<Outputs> instance;
    return *instance;
}

thread_local LogRecord openRecord{};

std::string asLine(const LogRecord& record)
{
    const SYSTEMTIME now = platform::localTime();
    const std::string time = formatText("%04u-%02u-%02u %02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay,
                                        now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return toText(time, record.level >= logLevel::error ? " error " : " note  ", record.module, ':',
                  record.line, ' ', record.function, ": ", record.text,
                  record.text.ends_with('\n') ? "" : "\n");
}

void emit(const LogRecord& record) noexcept
try {
    Outputs& out = outputs();
    const std::lock_guard held(out.lock);
    if (out.toStderr)
        platform::writeToStderr(asLine(record));
    if (out.file)
        out.file->write(asLine(record));
    if (out.sink)
        out.sink(record);
} catch (...) {
    // A record that can't be delivered must not replace the failure that it describes.
}

} // namespace

Logger& Logger::getInstance()
{
    static Logger instance;
    return instance;
}

void Logger::init()
{
    const std::string target = platform::environmentVariable("KVCORE_LOG");
    Outputs& out = outputs();
    const std::lock_guard held(out.lock);
    out.toStderr = target == "stderr";
    if (!out.toStderr && !target.empty())
        out.file = platform::OutputFile::append(target);
}

void Logger::cleanup()
{
    Outputs& out = outputs();
    const std::lock_guard held(out.lock);
    out.toStderr = false;
    out.file.reset();
}

void Logger::setSink(Sink sink)
{
    Outputs& out = outputs();
    const std::lock_guard held(out.lock);
    out.sink = std::move(sink);
}

Logger& Logger::startStream(int level, const char* module, int line, const char* function)
{
    openRecord = {level, module, line, function, {}};
    threadString().getStrStream().clear();
    return *this;
}

Logger& Logger::operator<<(EndOfText)
{
    openRecord.text = threadString().getStrStream().text();
    emit(openRecord);
    return *this;
}

void Logger::log(int level, const char* module, int line, const char* function, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = formatTextV(format, arguments);
    va_end(arguments);
    startStream(level, module, line, function) << text << std::endl;
}

ThreadString& Logger::threadString()
{
    thread_local Immortal<ThreadString> text;
    return *text;
}

unsigned& __AutoInitLogger_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace kv
