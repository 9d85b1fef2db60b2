#pragma once

#include <KvCore/Timer.hpp>
#include <wyxgui.h>

#include <cstdint>

namespace wyx {

/// Keeps the progress window open while it lives. The calls of <wyxgui.h> fill it.
class [[nodiscard]] ProgressWindow {
public:
    ProgressWindow()
    {
        startUiThread();
        kv::kvsleep(openingMs);
    }

    ~ProgressWindow() { endUiThread(); }

    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

private:
    /// A host's window may need this long before it takes texts.
    static constexpr std::uint32_t openingMs = 50;
};

} // namespace wyx
