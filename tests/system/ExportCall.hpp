// A call of a plain export, as data.
#pragma once

#include <wyx/curves.h>

#include <KvCore/Truncate.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace test {

/// A number, a text or a buffer. A bare number is a parameter that may take any other value as well.
struct Argument {
    Argument(double number = 0) : value(number) {}
    Argument(int number) : value(number) {}
    Argument(const char* characters) : text(characters) {}

    double value = 0;         ///< also what a buffer is filled with
    bool isFixed = false;     ///< the size of a buffer depends on it
    std::size_t elements = 1; ///< of a buffer
    const char* text = nullptr;
};

/// A number that tells the export how large a buffer is.
Argument size(double number);

/// A buffer of exactly so many elements. For a WyxSampleRange the value is its count.
Argument room(std::size_t elements, double value = 0);

class ExportCall {
public:
    /// Parameters beyond the arguments given are 0, or point to one element. Opaque pointers are null.
    template <class Result, class... Parameters>
    ExportCall(Result (*function)(Parameters...), std::initializer_list<Argument> arguments = {})
        : address_(reinterpret_cast<void*>(function)), kinds_{kindOf<Parameters>()...}, arguments_(arguments),
          invoke_([](void* address, std::span<const Argument> values) {
              invoke(reinterpret_cast<decltype(function)>(address), values,
                     std::index_sequence_for<Parameters...>{});
          })
    {
        complete();
    }

    [[nodiscard]] const void* address() const { return address_; }
    [[nodiscard]] std::string name() const;

    void make() const { invoke_(address_, arguments_); }

    /// Each of these has an absurd value for one of the numbers, and comes with a text that says which.
    [[nodiscard]] std::vector<std::pair<std::string, ExportCall>> absurdVariants() const;

private:
    enum class Kind { pointer, whole, real };

    template <class T>
    static constexpr Kind kindOf()
    {
        return std::is_pointer_v<T> ? Kind::pointer : std::is_integral_v<T> ? Kind::whole : Kind::real;
    }

    /// A whole number wraps, so that -1 is the largest of any unsigned type.
    template <class T>
    static T as(double value)
    {
        if constexpr (std::is_same_v<T, WyxSampleRange>)
            return {0, as<std::uint32_t>(value)};
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(kv::truncateTo<std::int64_t>(value));
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(value);
        else
            return nullptr;
    }

    /// Each buffer is a block of its own on the heap, where AddressSanitizer guards both of its ends.
    template <class T>
    struct Buffer {
        std::vector<T> elements;
        operator T*() { return elements.data(); }
    };

    template <class Parameter>
    static auto pass(const Argument& argument)
    {
        using Element = std::remove_const_t<std::remove_pointer_t<Parameter>>;
        if constexpr (!std::is_pointer_v<Parameter>)
            return as<Parameter>(argument.value);
        else if constexpr (std::is_same_v<Parameter, const char*>)
            return argument.text;
        else if constexpr (requires { sizeof(Element); })
            return Buffer<Element>{std::vector<Element>(argument.elements, as<Element>(argument.value))};
        else
            return nullptr;
    }

    template <class Result, class... Parameters, std::size_t... index>
    static void invoke(Result (*function)(Parameters...),
                       [[maybe_unused]] std::span<const Argument> arguments, std::index_sequence<index...>)
    {
        function(pass<Parameters>(arguments[index])...);
    }

    void complete();

    void* address_;
    std::vector<Kind> kinds_;
    std::vector<Argument> arguments_;
    void (*invoke_)(void* address, std::span<const Argument> arguments);
};

} // namespace test
