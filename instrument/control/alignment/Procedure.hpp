// What the alignment procedures share: the trace file, the progress window, the double check, and the frame
// around a search.
#pragma once

#include "instrument/ProgressWindow.hpp"
#include "instrument/control/alignment/Scores.hpp"
#include "instrument/control/hardware/Motors.hpp"

#include <KvCore/platform/File.hpp>

#include <functional>
#include <optional>

namespace wyx {

inline constexpr std::uint8_t procedureSpeed = fastestMotorSpeed;

/// From the selector that hosts give.
constexpr MotorGroup toMotorGroup(std::uint8_t selector)
{
    return selector != 0 ? MotorGroup::sp : MotorGroup::spin;
}

/// Moves the bar, which runs from 0 to 100, to a value that may be anything.
void showProgress(float percent);

/// How a step of a search ends.
enum class Verdict { goOn, aligned, stop };

/// One run of a procedure, for which the trace file and the progress window stay open.
class Procedure {
public:
    struct Texts {
        const char* traceFile;
        const char* title;
        const char* name;   ///< as in "<name> succeeded"
        const char* header; ///< of the columns before those of the score
        const char* rule;   ///< under that header
    };

    struct Outcome {
        int status;
        bool aligned;
        std::uint32_t elapsedMs;
    };

    Procedure(MotorGroup group, const Texts& texts);

    [[nodiscard]] MotorGroup group() const { return group_; }

    /// Writes a line. A trace is a help only: without one, the procedure goes on all the same.
    template <class... Parts>
    void trace(const Parts&... parts)
    {
        if (traceFile_)
            traceFile_->write(kv::toText(parts..., "\n"));
    }

    /// Asks the window. Once true, it stays so.
    bool pollCancel();
    [[nodiscard]] bool cancelled() const { return cancelled_; }

    /// Measures the present positions. The line in the trace begins with the label, or else with them.
    Score score(std::string_view label = {});

    /// Measures once more after a score that passed.
    Score doubleCheck(std::string_view label = {});

    /// The same, but asks the window before the verdict goes into the trace: nothing, and no verdict, once
    /// the user has cancelled.
    std::optional<Score> doubleCheckUnlessCancelled(std::string_view label = {});

    /// Sets the switches, checks the signals, runs the search, which tells whether it found an alignment, and
    /// puts the switches back.
    Outcome conduct(const kv::Origin& origin, const std::function<bool()>& search);

private:
    Score measureAgain(std::string_view label);
    void traceVerdict(const Score& second);
    void requireNormalSignals(const kv::Origin& origin);

    MotorGroup group_;
    const char* name_;
    std::int64_t startMs_;
    std::optional<kv::platform::OutputFile> traceFile_;
    ProgressWindow window_;
    bool cancelled_ = false;
};

} // namespace wyx
