// What is shown, and who is asked, when the host has no window for it.
#pragma once

#include <wyxgui.h>

#include <string_view>

namespace wyx::terminal {

void showProgress(const WyxGuiProgress& progress);
void closeProgress();

/// Returns a WYXGUI_ANSWER.
int showMessage(std::string_view text, std::string_view caption, uint32_t flags);

} // namespace wyx::terminal
