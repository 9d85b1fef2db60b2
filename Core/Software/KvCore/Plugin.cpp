#include "Plugin.hpp"

namespace kv {

Plugin::~Plugin() = default;

} // namespace kv
