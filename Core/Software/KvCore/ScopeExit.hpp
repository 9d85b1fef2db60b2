#pragma once

#include "Guard.hpp"

#include <utility>

namespace kv {

/// Restores something on every way out of a scope.
///
/// Restoring often talks to the instrument and can fail in turn. In the destructor such a failure is only
/// logged, so that the host still sees the status and the text of what went wrong first. Where it must fail
/// an otherwise good call, end the good path with finish().
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    ~ScopeExit()
    {
        if (pending_)
            guardedQuietly([this] { action_(); });
    }

    /// Runs the action now and lets its failure through: an exception, or a status that it returns.
    void finish()
    {
        dismiss();
        if constexpr (std::is_void_v<decltype(action_())>)
            action_();
        else
            throwIfFailed(action_());
    }

    void dismiss() { pending_ = false; }

private:
    Action action_;
    bool pending_ = true;
};

} // namespace kv
