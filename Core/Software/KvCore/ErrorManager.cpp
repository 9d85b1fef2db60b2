#include "ErrorManager.hpp"

#include "Immortal.hpp"

#include <kvcore.h>

namespace kv {
namespace {

StringStream& errorStream()
{
    return ErrorManager::getInstance().getThreadString().getStrStream();
}

} // namespace

ErrorManager& ErrorManager::getInstance()
{
    static ErrorManager instance;
    return instance;
}

void ErrorManager::init()
{
    errorStream().clear();
}

void ErrorManager::cleanup()
{
    // Each text lives and dies with its thread.
}

ThreadString& ErrorManager::getThreadString()
{
    thread_local Immortal<ThreadString> text;
    return *text;
}

std::string_view errorText()
{
    return errorStream().text();
}

void setErrorText(std::string_view text)
{
    // The new text may be a piece of the old one.
    std::array<char, ThreadString::capacityBytes> copy;
    const std::size_t length = copyText(copy, text);
    errorStream().clear();
    errorStream() << std::string_view(copy.data(), length);
}

void appendErrorText(std::string_view text)
{
    if (!errorText().empty() && !errorText().ends_with('\n'))
        errorStream() << '\n';
    errorStream() << text;
}

unsigned& __AutoInitErrorManager_Count()
{
    static unsigned count = 0;
    return count;
}

} // namespace kv

extern "C" void ErrMgr_getMsg(char* buffer, uint32_t size)
{
    kv::copyText({buffer, size}, kv::errorText());
}
