// What the configuration and the summary share. Failures are thrown with -2.
#pragma once

#include <KvCore/Config.hpp>
#include <KvCore/Failure.hpp>

#include <span>
#include <string>
#include <string_view>

namespace wyx {

inline constexpr std::string_view summaryFileName = "feature_summary.txt";

kv::Config readOptionsFile(const kv::Origin& origin, const std::string& path,
                           std::span<const kv::ConfigOption> options);

/// A failure leaves an earlier file as it was.
void writeOptionsFile(const kv::Origin& origin, const std::string& path, std::string_view text);

} // namespace wyx
