// What a failure leaves behind: a status, an error text and log records.
#pragma once

#include <KvCore/Guard.hpp>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace test {

/// For the status of an export, or of kv::guarded around a function that throws:
///     EXPECT_TRUE(failsWith(SetLED(2, 1), -1, "Cypress firmware is not initialized"));
/// The text may be a matcher, such as HasSubstr.
testing::AssertionResult failsWith(int status, int expectedStatus,
                                   const testing::Matcher<std::string>& expectedText);

/// Status 0; shows the error text otherwise.
testing::AssertionResult succeeds(int status);

/// Ends the test when a step of its preparation fails.
void require(int status);

/// Collects the log records that are written while it lives.
class LogCapture {
public:
    struct Record {
        int level;
        std::string module;
        std::string function;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<Record>& records() const { return records_; }
    [[nodiscard]] std::vector<std::string> texts() const;
    void clear() { records_.clear(); }

private:
    std::vector<Record> records_;
};

} // namespace test
