#include "tests/support/Failures.hpp"
#include "tests/support/User.hpp"

#include <pty.h>
#include <unistd.h>

namespace {

using testing::HasSubstr;

constexpr uint32_t question = 0x2041;
constexpr uint32_t notice = 0x2030;

/// Puts stdin and stderr on a terminal of the test's own while it lives.
class Terminal {
public:
    Terminal()
    {
        int device = -1;
        EXPECT_EQ(openpty(&keyboardAndScreen_, &device, nullptr, nullptr, nullptr), 0);
        dup2(device, STDIN_FILENO);
        dup2(device, STDERR_FILENO);
        close(device);
    }

    ~Terminal()
    {
        dup2(earlierInput_, STDIN_FILENO);
        dup2(earlierErrors_, STDERR_FILENO);
    }

    void type(std::string_view keys) const
    {
        EXPECT_GT(write(keyboardAndScreen_, keys.data(), keys.size()), 0);
    }

    /// All that was shown since the last look.
    [[nodiscard]] std::string screen() const
    {
        EXPECT_EQ(write(STDERR_FILENO, "$", 1), 1);
        std::string shown;
        for (char c = 0; read(keyboardAndScreen_, &c, 1) == 1 && c != '$';)
            shown += c;
        return shown;
    }

private:
    int earlierInput_ = dup(STDIN_FILENO);
    int earlierErrors_ = dup(STDERR_FILENO);
    int keyboardAndScreen_ = -1;
};

void showHalfDone()
{
    startUiThread();
    setCaption("Aligning");
    setStatusString("Motor 1");
    setProgressRange(10, 30);
    setProgressPos(20);
}

TEST(Gui, AHostSeesTheProgressAndItsCancelHoldsUntilTheDisplayCloses)
{
    test::User user;
    endUiThread();
    setProgressPos(1);
    EXPECT_TRUE(user.progress.empty());

    showHalfDone();
    EXPECT_THAT(user.progress.back(), testing::FieldsAre("Aligning", "Motor 1", 10, 30, 20));
    EXPECT_FALSE(IsCancelled());
    user.wantsToCancel = [] { return true; };
    EXPECT_TRUE(IsCancelled());
    user.wantsToCancel = [] { return false; };
    EXPECT_TRUE(IsCancelled());

    endUiThread();
    EXPECT_EQ(user.closedDisplays, 1);
    startUiThread();
    EXPECT_FALSE(IsCancelled());
}

TEST(Gui, AHostAnswersTheBoxes)
{
    test::User user;
    EXPECT_EQ(wyxGUI_MessageBox("Connect it.", "Calibration", question), 1);
    EXPECT_THAT(user.messages,
                testing::ElementsAre(testing::FieldsAre("Connect it.", "Calibration", question)));
}

TEST(Gui, WithNobodyThereItIsSilentAndCancels)
{
    const test::LogCapture log;
    testing::internal::CaptureStderr();
    showHalfDone();
    EXPECT_FALSE(IsCancelled());
    endUiThread();
    EXPECT_EQ(wyxGUI_MessageBox("Connect it.", "Calibration", question), 2);
    EXPECT_EQ(wyxGUI_MessageBox("It is cut short.", "Error", notice), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(log.texts().back(), "Error: It is cut short.");
}

TEST(Gui, ATerminalShowsOneLineAndAsksUntilItHasAnAnswer)
{
    const Terminal terminal;
    showHalfDone();
    const std::string progress = terminal.screen();
    EXPECT_THAT(progress, testing::EndsWith("Aligning [##########..........]  50% Motor 1"));
    EXPECT_THAT(progress, testing::Not(HasSubstr("\n")));

    terminal.type("what\nOK\nc\n\x04");
    EXPECT_EQ(wyxGUI_MessageBox("Connect it.", "Calibration", question), 1);
    EXPECT_EQ(wyxGUI_MessageBox("Again.", "Calibration", question), 2);
    EXPECT_EQ(wyxGUI_MessageBox("After the end of the input.", "Calibration", question), 2);
    EXPECT_THAT(terminal.screen(), HasSubstr("Calibration: Connect it."));
}

} // namespace
