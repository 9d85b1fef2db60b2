// What every fuzz target needs: its entry, a way to report a finding, and a place for files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

using Bytes = std::span<const std::uint8_t>;

/// Each target defines these. The first is called once, and the second for each input.
void prepare();
void run(Bytes input);

/// Ends the program as a finding, with the libraries' last error text, unless the promise holds.
void expect(bool holds, const char* promise);

/// A path in the process's own folder, which is also its data folder and goes when the process ends.
std::string scratchPath(std::string_view name);

/// Replaces the file, and creates its folder where it is missing.
void putFile(const std::string& path, Bytes content);

/// Takes any amount of output at no cost.
inline constexpr const char* nowhere = "/dev/null";

} // namespace fuzz
