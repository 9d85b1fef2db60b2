// What a test station does once it has a reference.
#pragma once

namespace fuzz {

/// Puts a link with two reflections and a loss, 1.5 m long, into measurement slot 0.
void loadSmallLink();

/// Analyses that link against WYX_LP_REFERENCE, and reads and writes the results. A folder that the input has
/// named is never written to.
void judgeLink();

} // namespace fuzz
