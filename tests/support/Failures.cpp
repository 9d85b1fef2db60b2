/*
 * Turns status codes and the text from kv::errorText into GoogleTest results that show both when a
 * check fails, and collects log records through the logger's sink. require builds on succeeds.
 */
#include "tests/support/Failures.hpp"

#include <stdexcept>

namespace test {

testing::AssertionResult failsWith(int status, int expectedStatus,
                                   const testing::Matcher<std::string>& expectedText)
{
    const std::string text(kv::errorText());
    if (status == expectedStatus && expectedText.Matches(text))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "status " << status << " with \"" << text << "\"; expected " << expectedStatus
           << " with a text that " << testing::DescribeMatcher<std::string>(expectedText);
}

testing::AssertionResult succeeds(int status)
{
    if (status == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "status " << status << " with \"" << kv::errorText() << '"';
}

void require(int status)
{
    // An exception also leaves the calling helpers and constructors, where a fatal assertion would
    // just return from its own function.
    if (const auto result = succeeds(status); !result)
        throw std::runtime_error(result.message());
}

LogCapture::LogCapture()
{
    // The sink keeps a pointer to this object, so the object must neither move nor be copied.
    kv::Logger::getInstance().setSink([this](const kv::LogRecord& record) {
        records_.push_back({record.level, std::string(record.module), std::string(record.function),
                            std::string(record.text)});
    });
}

LogCapture::~LogCapture()
{
    // Sets an empty sink, not the earlier one, so captures must not overlap.
    kv::Logger::getInstance().setSink({});
}

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> texts;
    for (const Record& record : records_)
        texts.push_back(record.text);
    return texts;
}

} // namespace test
