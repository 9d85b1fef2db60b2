#pragma once

#include <kv_api.h>

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct ConfigOption {
    std::string_view key;
    std::string_view defaultText;
    bool flag = false; ///< the table owner's own mark; parsing ignores it
};

/// Named values, read from and written as "key=value" lines that "[section]" lines may group.
///
/// A key counts in whichever section it stands, and its last line wins. Blanks around keys and values are
/// dropped; unknown keys and other lines are ignored. A missing key, or a value that doesn't read as the type
/// asked for, throws -1 with the key in the text.
class KV_API Config {
public:
    /// Replaces all values: each option takes its value from the text, else its default.
    void parseOpts(std::span<const ConfigOption> options, std::istream& text);
    void parseOpts(std::span<const ConfigOption> options, std::string_view text);

    /// Writes every value, in the order of the options.
    void writeOpts(std::ostream& text) const;

    /// The text that was parsed, line for line, with the values that were set since. A key that it lacked
    /// goes into the given section.
    [[nodiscard]] std::string editedText(std::string_view sectionOfNewKeys) const;

    [[nodiscard]] const std::string& getString(std::string_view key) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view whenMissing) const;
    [[nodiscard]] float getFLOAT32(std::string_view key) const;
    /// "1.0" is a whole number too.
    [[nodiscard]] int getInt(std::string_view key) const;
    /// "true" and "false" in any case, 1 and 0.
    [[nodiscard]] bool getBool(std::string_view key) const;

    /// Adds a key that is new. Throws -3 for a key or value that wouldn't read back as one line.
    void setString(std::string_view key, std::string_view value);
    void setBool(std::string_view key, bool value);

    /// Replaces the list by the lines of a section of the parsed text that aren't empty, trimmed.
    void getSection(std::string_view name, std::vector<std::string>& lines) const;

private:
    struct Entry {
        std::string key;
        std::string value;
        bool changed = false;
    };

    std::vector<Entry> entries_;
    std::vector<std::string> lines_;
};

} // namespace kv
