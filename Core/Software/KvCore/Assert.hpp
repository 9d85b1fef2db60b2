// Checks that stay in every build. A failed one logs what was tested and throws -1, "Internal Error.".
#pragma once

#include "Failure.hpp"

#include <type_traits>

namespace kv {
namespace detail {

template <class... Parts>
[[noreturn]] void failAssertion(const Origin& origin, const Parts&... parts)
{
    logError(origin, parts...);
    kv::fail(origin, status::internalError, message::internalError);
}

template <class T>
void compare(bool holds, const Origin& origin, const char* name, T value, const char* relation, T target)
{
    if (!holds)
        failAssertion(origin, "Variable ", name, " has value ", value, " which ", relation, " target value ",
                      target, ".");
}

} // namespace detail

inline void assertTrue(const Origin& origin, const char* expression, bool value)
{
    if (!value)
        detail::failAssertion(origin, "Expression \"", expression, "\" evaluated to false.");
}

inline void assertNotNull(const Origin& origin, const char* name, const void* pointer)
{
    if (pointer == nullptr)
        detail::failAssertion(origin, "Variable ", name, " not allowed to be NULL.");
}

// The target converts to the value's type: pass a value that is wide enough for both.

template <class T>
void assertAtMost(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value <= target, origin, name, value, "is not less than or equal to", target);
}

template <class T>
void assertBelow(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value < target, origin, name, value, "is not less than", target);
}

template <class T>
void assertAtLeast(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value >= target, origin, name, value, "is not greater than or equal to", target);
}

template <class T>
void assertAbove(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value > target, origin, name, value, "is not greater than", target);
}

template <class T>
void assertEqual(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value == target, origin, name, value, "does not equal", target);
}

template <class T>
void assertUnequal(const Origin& origin, const char* name, T value, std::type_identity_t<T> target)
{
    detail::compare(value != target, origin, name, value, "is not inequal to", target);
}

} // namespace kv
