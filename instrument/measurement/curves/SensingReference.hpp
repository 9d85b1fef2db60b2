// The measurement that the magnitude difference and the sensing curves compare with.
#pragma once

#include "instrument/measurement/record/ZyrMeas.hpp"

#include <KvCore/Failure.hpp>

#include <optional>

namespace wyx {

/// Null unless its slot holds a measurement.
const ZyrMeas* findSensingReference();

/// Throws -2 instead.
const ZyrMeas& sensingReference(const kv::Origin& origin);

/// The samples of the reference that begin at the same delay as these of the record, if it has them all.
std::optional<SampleRange> matchingRange(const ZyrMeas& reference, const ZyrMeas& record, SampleRange range);

} // namespace wyx
