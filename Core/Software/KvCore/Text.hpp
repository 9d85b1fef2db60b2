// Text and numbers, the same in every locale that a host may have chosen.
#pragma once

#include <kv_api.h>

#include <cstdarg>
#include <locale>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

/// Formatted output, except that a byte is written as its number.
template <class T>
void insertValue(std::ostream& stream, const T& value)
{
    if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char>)
        stream << static_cast<int>(value);
    else
        stream << value;
}

/// The parts one after another: texts, numbers and format manipulators such as std::hex.
template <class... Parts>
std::string toText(const Parts&... parts)
{
    if constexpr ((std::is_convertible_v<Parts, std::string_view> && ...)) {
        std::string text;
        (text.append(std::string_view(parts)), ...);
        return text;
    } else {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        (insertValue(stream, parts), ...);
        return stream.str();
    }
}

/// printf, without a bound.
[[gnu::format(printf, 1, 2)]] KV_API std::string formatText(const char* format, ...);
[[gnu::format(printf, 1, 0)]] KV_API std::string formatTextV(const char* format, std::va_list arguments);

/// The finite decimal number that the whole text spells, blanks around it aside.
KV_API std::optional<double> parseNumber(std::string_view text);

/// The finite decimal number that the text begins with, after any blanks: 12 for " 12 dB".
KV_API std::optional<double> leadingNumber(std::string_view text);

/// The whole number that the text begins with, after any blanks: 24 for "24.1".
KV_API std::optional<int> leadingInteger(std::string_view text);

/// Without the blanks, tabs and line ends at both ends.
KV_API std::string_view trimmed(std::string_view text);

KV_API bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// Copies as much as fits before a terminator and returns that length. An empty field stays untouched.
KV_API std::size_t copyText(std::span<char> field, std::string_view text);

/// The text in a fixed field: up to its terminator, or all of the field when it has none.
KV_API std::string_view fieldText(std::span<const char> field);

} // namespace kv
