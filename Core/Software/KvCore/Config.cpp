#include "Config.hpp"

#include "Failure.hpp"
#include "Truncate.hpp"

#include <algorithm>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>

namespace kv {
namespace {

constexpr Module module{"Core/Software/KvCore/Config"};
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

struct Assignment {
    std::string_view key;
    std::string_view value;
};

std::optional<Assignment> asAssignment(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return Assignment{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
}

std::optional<std::string_view> asSectionName(std::string_view line)
{
    line = trimmed(line);
    if (!line.starts_with('[') || !line.ends_with(']'))
        return std::nullopt;
    return trimmed(line.substr(1, line.size() - 2));
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

template <class Entries>
auto* findEntry(Entries& entries, std::string_view key)
{
    const auto found = std::ranges::find_if(entries, [&](const auto& entry) { return entry.key == key; });
    return found != entries.end() ? &*found : nullptr;
}

[[noreturn]] void failToRead(const Origin& origin, std::string_view key, std::string_view value,
                             const char* type)
{
    fail(origin, status::internalError, "The value \"", value, "\" of the setting \"", key, "\" is not ",
         type, ".");
}

/// Replaces every line of the key, else adds one at the top of the section.
void assignInLines(std::vector<std::string>& lines, const Assignment& change, std::string_view section)
{
    const char* lineEnd = !lines.empty() && lines.front().ends_with('\r') ? "\r" : "";
    const std::string newLine = toText(change.key, "=", change.value, lineEnd);
    const auto hasKey = [&](const std::string& line) {
        const auto assignment = asAssignment(line);
        return assignment && assignment->key == change.key;
    };
    if (std::ranges::any_of(lines, hasKey)) {
        std::ranges::replace_if(lines, hasKey, newLine);
        return;
    }
    auto heading =
        std::ranges::find_if(lines, [&](const auto& line) { return asSectionName(line) == section; });
    if (heading == lines.end())
        heading = lines.insert(heading, toText("[", section, "]", lineEnd));
    lines.insert(heading + 1, newLine);
}

} // namespace

void Config::parseOpts(std::span<const ConfigOption> options, std::istream& text)
{
    parseOpts(options, std::string(std::istreambuf_iterator<char>(text), {}));
}

void Config::parseOpts(std::span<const ConfigOption> options, std::string_view text)
{
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    lines_ = splitLines(text);

    entries_.clear();
    for (const ConfigOption& option : options)
        entries_.push_back({std::string(option.key), std::string(option.defaultText)});
    for (const std::string& line : lines_)
        if (const auto assignment = asAssignment(line))
            if (Entry* entry = findEntry(entries_, assignment->key))
                entry->value = assignment->value;
}

void Config::writeOpts(std::ostream& text) const
{
    for (const Entry& entry : entries_)
        text << entry.key << '=' << entry.value << '\n';
}

std::string Config::editedText(std::string_view sectionOfNewKeys) const
{
    std::vector<std::string> lines = lines_;
    for (const Entry& entry : entries_)
        if (entry.changed)
            assignInLines(lines, {entry.key, entry.value}, sectionOfNewKeys);

    std::string text;
    for (const std::string& line : lines)
        text.append(line).push_back('\n');
    return text;
}

const std::string& Config::getString(std::string_view key) const
{
    const Entry* entry = findEntry(entries_, key);
    if (entry == nullptr)
        fail({module, "Config::getString"}, status::internalError, "There is no setting \"", key, "\".");
    return entry->value;
}

std::string Config::getString(std::string_view key, std::string_view whenMissing) const
{
    const Entry* entry = findEntry(entries_, key);
    return entry != nullptr ? entry->value : std::string(whenMissing);
}

float Config::getFLOAT32(std::string_view key) const
{
    const std::string& text = getString(key);
    const auto number = parseNumber(text);
    if (!number || std::abs(*number) > std::numeric_limits<float>::max())
        failToRead({module, "Config::getFLOAT32"}, key, text, "a number");
    return static_cast<float>(*number);
}

int Config::getInt(std::string_view key) const
{
    const std::string& text = getString(key);
    const auto number = parseNumber(text);
    const auto whole = number ? truncateChecked<int>(*number) : std::nullopt;
    if (!whole || *whole != *number)
        failToRead({module, "Config::getInt"}, key, text, "a whole number");
    return *whole;
}

bool Config::getBool(std::string_view key) const
{
    const std::string& text = getString(key);
    if (equalsIgnoringCase(text, "true") || text == "1")
        return true;
    if (!equalsIgnoringCase(text, "false") && text != "0")
        failToRead({module, "Config::getBool"}, key, text, "true or false");
    return false;
}

void Config::setString(std::string_view key, std::string_view value)
{
    constexpr Origin origin{module, "Config::setString"};
    key = trimmed(key);
    if (key.empty() || key.find_first_of("=\r\n") != std::string_view::npos)
        fail(origin, status::badArgument, "\"", key, "\" can't be the name of a setting.");
    if (value.find_first_of("\r\n") != std::string_view::npos)
        fail(origin, status::badArgument, "The value of the setting \"", key, "\" holds a line break.");

    Entry changed{std::string(key), std::string(trimmed(value)), true};
    if (Entry* entry = findEntry(entries_, key))
        *entry = std::move(changed);
    else
        entries_.push_back(std::move(changed));
}

void Config::setBool(std::string_view key, bool value)
{
    setString(key, value ? "true" : "false");
}

void Config::getSection(std::string_view name, std::vector<std::string>& lines) const
{
    lines.clear();
    bool inside = false;
    for (const std::string& line : lines_) {
        if (const auto section = asSectionName(line))
            inside = *section == name;
        else if (inside && !trimmed(line).empty())
            lines.emplace_back(trimmed(line));
    }
}

} // namespace kv
