// Which decimation entry and range the instrument measures with; <wyx/instrument.h> has the exports.
#pragma once

namespace wyx {

/// Back to the state at load: no entries, no choice, five slots, and scans as long as the laser allows. Sends
/// nothing.
void forgetDecimation();

/// Computes the entries for a configuration that was just loaded, and selects the one that it names.
void initDecimation();

} // namespace wyx
