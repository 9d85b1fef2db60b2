/*
 * Draws progress over and over on one line of stderr, and shows messages there. Each bar and each
 * message first erases that line, so a message replaces the bar instead of running into it.
 * Without a terminal, progress is dropped and messages go to the log.
 */
#include "gui/Terminal.hpp"

#include <KvCore/Failure.hpp>
#include <KvCore/platform/System.hpp>

#include <algorithm>
#include <string>

namespace wyx::terminal {
namespace {

constexpr kv::Module module{"wyxGUI"};
constexpr std::string_view clearLine = "\r\x1b[K";
constexpr std::size_t barColumns = 20;
constexpr std::size_t lineColumns = 79; // a line that wraps can't be drawn over

std::size_t percentDone(const WyxGuiProgress& progress)
{
    // In 64 bits, since the difference of two 32-bit limits can overflow. With limits 50 and 250,
    // position 100 gives 100 * 50 / 200 = 25; an empty or reversed range gives 0.
    const std::int64_t whole = std::int64_t{progress.high} - progress.low;
    const std::int64_t done = std::int64_t{progress.position} - progress.low;
    return whole > 0 ? static_cast<std::size_t>(std::clamp<std::int64_t>(100 * done / whole, 0, 100)) : 0;
}

int askOkOrCancel()
{
    for (;;) {
        kv::platform::writeToStderr("[O]K or [C]ancel? ");
        const auto line = kv::platform::readInputLine();
        const auto is = [&](const char* word) { return kv::equalsIgnoringCase(kv::trimmed(*line), word); };
        // The test for a missing line comes first, because the lambda dereferences it.
        if (!line || is("c") || is("cancel"))
            return WYXGUI_ANSWER_CANCEL;
        if (is("o") || is("ok"))
            return WYXGUI_ANSWER_OK;
    }
}

} // namespace

void showProgress(const WyxGuiProgress& progress)
{
    if (!kv::platform::stderrIsTerminal())
        return;
    const std::size_t percent = percentDone(progress);
    // Rounds down: 47 percent gives 9 marks, and only 100 fills the bar.
    std::string bar(percent * barColumns / 100, '#');
    bar.resize(barColumns, '.');
    std::string line =
        kv::formatText("%s [%s] %3zu%% %s", progress.caption, bar.c_str(), percent, progress.status);
    std::ranges::replace_if(
        line, [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    // The cut comes before clearLine is added, so the sequence takes up none of the columns.
    kv::platform::writeToStderr(kv::toText(clearLine, line.substr(0, lineColumns)));
}

void closeProgress()
{
    if (kv::platform::stderrIsTerminal())
        kv::platform::writeToStderr(clearLine);
}

int showMessage(std::string_view text, std::string_view caption, uint32_t flags)
{
    const bool isQuestion = (flags & WYXGUI_BUTTONS_MASK) != WYXGUI_BUTTONS_OK;
    // A question needs somebody who can answer, a notice only a stderr that is seen.
    if (isQuestion ? kv::platform::canAskAtTerminal() : kv::platform::stderrIsTerminal()) {
        kv::platform::writeToStderr(kv::toText(clearLine, caption, ": ", text, "\n"));
        return isQuestion ? askOkOrCancel() : WYXGUI_ANSWER_OK;
    }
    kv::logWarning(module, caption, ": ", text, isQuestion ? " (Nobody to ask: cancelled.)" : "");
    return isQuestion ? WYXGUI_ANSWER_CANCEL : WYXGUI_ANSWER_OK;
}

} // namespace wyx::terminal
