#include "StringStream.hpp"

namespace kv {

StringStream::StringStream(std::span<char> buffer) : window_(buffer)
{
    stream_.imbue(std::locale::classic());
    clear();
}

void StringStream::clear()
{
    constexpr int defaultDigits = 6;
    window_.rewind();
    window_.terminate();
    stream_.clear();
    stream_.flags(std::ios::dec);
    stream_.precision(defaultDigits);
    stream_.width(0);
    stream_.fill(' ');
}

} // namespace kv
