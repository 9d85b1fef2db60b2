#pragma once

#include <cstdint>
#include <vector>

namespace wyx {

/// The record lengths that can be chosen at a trigger delay, at most `maxCount` of them: the powers of two
/// from the first that covers the span up to the configuration's longest record.
std::vector<std::uint32_t> listRecordLengths(float delayNs, float fromNm, float spanNm, std::size_t maxCount);

} // namespace wyx
