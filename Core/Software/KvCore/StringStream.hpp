#pragma once

#include "Text.hpp"

#include <array>
#include <ostream>
#include <span>
#include <streambuf>
#include <string_view>

namespace kv {

/// The type of std::endl, which ends a log record or an error text.
using EndOfText = std::ostream& (*)(std::ostream&);

/// A text stream over a fixed buffer of at least one byte. It never allocates, so it can report a lack of
/// memory; the text is always terminated, and what does not fit is dropped.
class KV_API StringStream {
public:
    explicit StringStream(std::span<char> buffer);

    template <class T>
    StringStream& operator<<(const T& value)
    {
        insertValue(stream_, value);
        window_.terminate();
        return *this;
    }

    /// Empties the text and forgets any number format.
    void clear();

    [[nodiscard]] std::string_view text() const { return window_.text(); }

private:
    struct Window : std::streambuf {
        explicit Window(std::span<char> buffer) { setp(buffer.data(), &buffer.back()); }
        void rewind() { setp(pbase(), epptr()); }
        void terminate() { *pptr() = '\0'; }
        [[nodiscard]] std::string_view text() const { return {pbase(), pptr()}; }
    };

    Window window_;
    std::ostream stream_{&window_};
};

/// The text that one thread is building, with its buffer.
class ThreadString {
public:
    static constexpr std::size_t capacityBytes = 4096;

    StringStream& getStrStream() { return stream_; }

private:
    std::array<char, capacityBytes> buffer_{};
    StringStream stream_{buffer_};
};

} // namespace kv
