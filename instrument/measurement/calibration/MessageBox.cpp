#include <KvCore/Guard.hpp>
#include <KvCore/Timer.hpp>
#include <wyx/calibration.h>
#include <wyxgui.h>

extern "C" int showMessageBox(int32_t messageId, uint8_t showId, const char* text, const void* /*unused*/,
                              uint8_t noIdLine, const char* caption, uint32_t flags)
{
    // Time for the host to redraw what the box covered, before the procedure goes on.
    constexpr uint32_t redrawMs = 50;
    return kv::guardedOr<int>(WYXGUI_ANSWER_CANCEL, [&] {
        std::string content = text;
        if (showId != 0)
            content += '\r';
        if (showId != 0 && noIdLine == 0)
            content += kv::toText("Message ID (for reference in User's Manual): ", messageId);
        const int answer = wyxGUI_MessageBox(content.c_str(), caption, flags);
        kv::kvsleep(redrawMs);
        return answer;
    });
}
