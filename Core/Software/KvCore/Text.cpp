#include "Text.hpp"

#include "platform/System.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kv {
namespace {

constexpr std::string_view blanks = " \t\r\n";

/// Reads a number from the front of the text and leaves what follows it.
template <class T>
std::optional<T> takeNumber(std::string_view& text)
{
    text = trimmed(text);
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || !std::isfinite(value))
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string formatText(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatTextV(format, arguments);
    va_end(arguments);
    return text;
}

std::string formatTextV(const char* format, std::va_list arguments)
{
    const platform::NeutralLocale neutral;
    std::va_list counted;
    va_copy(counted, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counted);
    va_end(counted);

    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::optional<double> parseNumber(std::string_view text)
{
    const auto value = takeNumber<double>(text);
    return text.empty() ? value : std::nullopt;
}

std::optional<double> leadingNumber(std::string_view text)
{
    return takeNumber<double>(text);
}

std::optional<int> leadingInteger(std::string_view text)
{
    return takeNumber<int>(text);
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return text.substr(0, 0);
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, lowerCase, lowerCase);
}

std::size_t copyText(std::span<char> field, std::string_view text)
{
    if (field.empty())
        return 0;
    const std::size_t length = text.copy(field.data(), field.size() - 1);
    field[length] = '\0';
    return length;
}

std::string_view fieldText(std::span<const char> field)
{
    return {field.begin(), std::ranges::find(field, '\0')};
}

} // namespace kv
