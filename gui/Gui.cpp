// Keeps what the display shows and hands it to the host, or to the terminal.
#include <wyxgui.h>

#include "gui/Terminal.hpp"

#include <KvCore/Guard.hpp>

#include <optional>
#include <string>

namespace {

struct Display {
    std::string caption;
    std::string status;
    int32_t low = 0;
    int32_t high = 100;
    int32_t position = 0;
    bool cancelled = false;
};

// While display holds a value, a progress display is open; the callbacks outlive it.
struct {
    WyxGuiCallbacks host{};
    std::optional<Display> display;
} state;

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

void show(const Display& display)
{
    // The texts are borrowed from the display and hold only until it changes, so a host that keeps
    // them has to copy them.
    const WyxGuiProgress progress{display.caption.c_str(), display.status.c_str(), display.low, display.high,
                                  display.position};
    if (state.host.showProgress != nullptr)
        state.host.showProgress(state.host.context, &progress);
    else
        wyx::terminal::showProgress(progress);
}

template <class Change>
void changeDisplay(Change change)
{
    // Without an open display nothing happens. The change runs inside the guard too, because
    // copying a text can throw and the callers are C functions.
    if (state.display)
        kv::guarded([&] {
            change(*state.display);
            show(*state.display);
        });
}

} // namespace

extern "C" void wyxGUI_SetCallbacks(const WyxGuiCallbacks* callbacks)
{
    // Null brings back the terminal for messages and progress alike.
    state.host = callbacks != nullptr ? *callbacks : WyxGuiCallbacks{};
}

extern "C" int wyxGUI_MessageBox(const char* text, const char* caption, uint32_t flags)
{
    // A message that fails on its way is answered with cancel.
    return kv::guardedOr<int>(WYXGUI_ANSWER_CANCEL, [&] {
        if (state.host.showMessage != nullptr)
            return state.host.showMessage(state.host.context, orEmpty(text), orEmpty(caption), flags);
        return wyx::terminal::showMessage(orEmpty(text), orEmpty(caption), flags);
    });
}

extern "C" void startUiThread()
{
    state.display = Display{};
    kv::guarded([] { show(*state.display); });
}

extern "C" void setCaption(const char* text)
{
    changeDisplay([&](Display& display) { display.caption = orEmpty(text); });
}

extern "C" void setStatusString(const char* text)
{
    changeDisplay([&](Display& display) { display.status = orEmpty(text); });
}

extern "C" void setProgressRange(int32_t low, int32_t high)
{
    // Both limits change in one step, so that no half-changed range is shown.
    changeDisplay([&](Display& display) {
        display.low = low;
        display.high = high;
    });
}

extern "C" void setProgressPos(int32_t position)
{
    changeDisplay([&](Display& display) { display.position = position; });
}

extern "C" int IsCancelled()
{
    if (!state.display)
        return 0;
    // A cancellation sticks: once it is seen, the host isn't asked again until a new display
    // starts. A callback that fails counts as cancelled.
    if (!state.display->cancelled && state.host.isCancelled != nullptr)
        state.display->cancelled =
            kv::guardedOr(true, [] { return state.host.isCancelled(state.host.context) != 0; });
    return state.display->cancelled ? 1 : 0;
}

extern "C" void endUiThread()
{
    if (!state.display)
        return;
    // The display goes first, so it is closed even when a callback fails, and a host that calls
    // back in finds none.
    state.display.reset();
    kv::guarded([] {
        if (state.host.closeProgress != nullptr)
            state.host.closeProgress(state.host.context);
        // The terminal has drawn progress only where the host has no showProgress, so only then is
        // there a line to clear.
        if (state.host.showProgress == nullptr)
            wyx::terminal::closeProgress();
    });
}
