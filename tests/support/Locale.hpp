#pragma once

namespace test {

/// Switches the process, in C and C++, to a locale that writes 1234.5 as "1.234,5", as a host may.
void useDecimalCommaLocale();

} // namespace test
