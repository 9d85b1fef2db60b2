#pragma once

#include "CountedInit.hpp"
#include "StringStream.hpp"

#include <string_view>

namespace kv {

/// Holds the text of each thread's last failure.
class KV_API ErrorManager {
public:
    static ErrorManager& getInstance();
    static void init();
    static void cleanup();

    /// The calling thread's text.
    ThreadString& getThreadString();

private:
    ErrorManager() = default;
};

/// The calling thread's error text, valid until its next failure.
KV_API std::string_view errorText();

KV_API void setErrorText(std::string_view text);

/// Adds context to the error text, on a line of its own.
KV_API void appendErrorText(std::string_view text);

KV_API unsigned& __AutoInitErrorManager_Count();
inline const CountedInit errorManagerReference{__AutoInitErrorManager_Count(), ErrorManager::init,
                                               ErrorManager::cleanup};

} // namespace kv
