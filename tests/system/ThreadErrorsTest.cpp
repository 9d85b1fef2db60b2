// A host with two threads, each of which reads the error text of its own failures.
#include "tests/support/Files.hpp"
#include "tests/system/SmallInstrument.hpp"

#include <KvCore/Logger.hpp>
#include <kvmath/transform.h>
#include <wyx/light_path.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace test;
using namespace testing;

/// A call that fails in its own way, with a text that says so. The iteration makes its file names differ.
struct Failure {
    const char* what;
    int status;
    std::function<int(int iteration)> call;
};

std::string fileOf(const char* thread, int iteration)
{
    return pathOf(std::string(thread) + "-" + std::to_string(iteration) + ".missing");
}

/// Each thread alternates between two failures, so that a text left over from its own last one shows too.
const Failure firstThreadsFailures[] = {
    {"opened for read access", KV_FAILED,
     [](int i) { return ZYRSDK_LoadBinaryFile(3, fileOf("first", i).c_str()); }},
    {"slot", KV_BAD_ARGUMENT,
     [](int) {
         std::uint32_t count = 0;
         return LPA_RetrieveNumFeatures(WYX_LP_SLOT_COUNT + 5, &count);
     }},
};

const Failure secondThreadsFailures[] = {
    {"invalid transform type", KV_INTERNAL_ERROR,
     [](int) {
         std::vector<float> real(8), imaginary(8);
         return doFFT_32(real.data(), imaginary.data(), 8, 7);
     }},
    {"could not be opened", KV_FAILED, [](int i) { return LPA_LoadConfigFile(fileOf("second", i).c_str()); }},
};

std::string lastErrorText()
{
    char text[ZYRSDK_TEXT_BYTES] = {};
    EXPECT_EQ(ZYRSDK_GetLastErrorMessage(text), 0);
    return text;
}

/// Each failure's text when nothing else happens, and that it says what failed.
std::vector<std::string> aloneTextsOf(std::span<const Failure> failures)
{
    std::vector<std::string> texts;
    for (const Failure& failure : failures) {
        EXPECT_EQ(failure.call(0), failure.status) << failure.what;
        texts.push_back(lastErrorText());
        EXPECT_THAT(texts.back(), HasSubstr(failure.what));
    }
    return texts;
}

/// The log records, each with the thread that wrote it.
class ThreadLog {
public:
    struct Record {
        std::thread::id thread;
        std::string text;
    };

    ThreadLog()
    {
        kv::Logger::getInstance().setSink([this](const kv::LogRecord& record) {
            const std::lock_guard held(lock_);
            records_.push_back({std::this_thread::get_id(), std::string(record.text)});
        });
    }
    ~ThreadLog() { kv::Logger::getInstance().setSink({}); }
    ThreadLog(const ThreadLog&) = delete;
    ThreadLog& operator=(const ThreadLog&) = delete;

    [[nodiscard]] std::vector<Record> records() const
    {
        const std::lock_guard held(lock_);
        return records_;
    }

private:
    mutable std::mutex lock_;
    std::vector<Record> records_;
};

TEST(ThreadErrors, TakingTurnsEachThreadReadsTheTextOfItsOwnLastFailure)
{
    startInstrument(smallInstrument());
    const std::vector<std::string> firstTexts = aloneTextsOf(firstThreadsFailures);
    const std::vector<std::string> secondTexts = aloneTextsOf(secondThreadsFailures);

    // The measurement interface is for one thread at a time, so the threads take turns: one fails, then the
    // other, then the first reads its text and then the other. They swap roles from one iteration to the
    // next.
    constexpr int iterations = 2000;
    std::barrier turn(2);
    const auto run = [&](int self, std::span<const Failure> failures, const std::vector<std::string>& texts) {
        for (int i = 1; i <= iterations; ++i) {
            const bool leads = (i + self) % 2 == 0;
            const std::size_t which = static_cast<std::size_t>(i / 2 % 2);
            const Failure& failure = failures[which];
            const auto step = [&](bool mine, const std::function<void()>& action) {
                if (mine)
                    action();
                turn.arrive_and_wait();
            };
            const auto fail = [&] {
                EXPECT_EQ(failure.call(i), failure.status) << failure.what << " at " << i;
            };
            const auto read = [&] {
                EXPECT_EQ(lastErrorText(), texts[which]) << failure.what << " at " << i;
            };
            step(leads, fail);
            step(!leads, fail);
            step(leads, read);
            step(!leads, read);
        }
    };
    std::thread first(run, 0, std::span(firstThreadsFailures), firstTexts);
    std::thread second(run, 1, std::span(secondThreadsFailures), secondTexts);
    first.join();
    second.join();
}

/// Transforms that fail before they touch the data.
const Failure transformFailures[] = {
    {"invalid transform type", KV_INTERNAL_ERROR,
     [](int) {
         std::vector<float> real(8), imaginary(8);
         return doFFT_32(real.data(), imaginary.data(), 8, 7);
     }},
    {"Internal Error.", KV_INTERNAL_ERROR,
     [](int) {
         std::vector<double> real(16);
         return doFFT(real.data(), nullptr, 16, KV_FFT_FORWARD);
     }},
};

TEST(ThreadErrors, TransformsThatFailAtOnceOnTwoThreadsKeepTheirTextsAndLogRecordsApart)
{
    // Alone, each failure gives its text and writes its records.
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> records;
    for (const Failure& failure : transformFailures) {
        const LogCapture log;
        EXPECT_EQ(failure.call(0), failure.status);
        texts.push_back(lastErrorText());
        EXPECT_THAT(texts.back(), HasSubstr(failure.what));
        records.push_back(log.texts());
        EXPECT_THAT(records.back(), Not(IsEmpty()));
    }

    // Transforms may run on several threads at once. Each thread fails in its own way, over and over, while
    // the other does too, and reads its text after each failure.
    constexpr int iterations = 20000;
    ThreadLog log;
    std::thread::id ids[2];
    const auto run = [&](std::size_t self) {
        ids[self] = std::this_thread::get_id();
        int wrong = 0;
        for (int i = 0; i < iterations; ++i) {
            transformFailures[self].call(i);
            wrong += lastErrorText() == texts[self] ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << transformFailures[self].what;
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();

    // A record that mixed the texts of both, or lost its own, would be none of its thread's.
    std::size_t own[2] = {0, 0};
    std::vector<std::string> foreign;
    for (const ThreadLog::Record& record : log.records()) {
        const std::size_t self = record.thread == ids[0] ? 0 : 1;
        if (std::ranges::find(records[self], record.text) == records[self].end())
            foreign.push_back(record.text);
        ++own[self];
    }
    EXPECT_THAT(foreign, IsEmpty());
    EXPECT_EQ(own[0], iterations * records[0].size());
    EXPECT_EQ(own[1], iterations * records[1].size());
}

} // namespace
