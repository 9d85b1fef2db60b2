// From the options of a text to the record, and on to all that follows the record.
#pragma once

#include "instrument/control/profile/ProfileRecord.hpp"

#include <KvCore/Config.hpp>

namespace wyx {

/// The given record with the options' values in it and all that derives from them. Changes nothing else, so
/// it also tells whether a text would load: it throws -1 when not.
ProfileRecord parseRecord(const kv::Config& options, ProfileRecord record);

/// Makes the options and the record parsed from them the current ones, with the gas-cell lines, the gain
/// table and the measurement settings. When the parse fails, all of these stay as they were.
void adoptConfiguration(kv::Config options, const ProfileRecord& basis);

} // namespace wyx
