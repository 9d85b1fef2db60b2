#pragma once

#include <cstddef>
#include <new>

namespace kv {

/// A static or thread-local object that is never destroyed, because the libraries still log and fail while
/// they are being unloaded, after ordinary objects of that kind have gone.
template <class T>
class Immortal {
public:
    Immortal() { new (storage_) T; }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& operator*() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    T* operator->() { return &**this; }

private:
    alignas(T) std::byte storage_[sizeof(T)];
};

} // namespace kv
