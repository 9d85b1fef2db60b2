#pragma once

#include <wyxgui.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

/// The person in front of a host's window: sees progress and messages, answers them, and may cancel.
class User {
public:
    struct Progress {
        std::string caption;
        std::string status;
        int low, high, position;
    };

    struct Message {
        std::string text;
        std::string caption;
        uint32_t flags;
    };

    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;

    std::function<bool()> wantsToCancel = [] { return false; };
    std::function<int(const Message&)> answer = [](const Message&) { return WYXGUI_ANSWER_OK; };

    std::vector<Progress> progress;
    std::vector<Message> messages;
    int closedDisplays = 0;
};

} // namespace test
