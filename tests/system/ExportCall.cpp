/*
 * Fills in and varies the calls that the header's template records. A call's arguments are brought
 * to the number of its parameters when it is built, so that absurdVariants() can walk both lists
 * with one index. Each variant is a copy of the call with a single number replaced.
 */
#include "tests/system/ExportCall.hpp"

#include <KvCore/Failure.hpp>

#include <limits>
#include <stdexcept>

#include <dlfcn.h>

namespace test {
namespace {

using Limits = std::numeric_limits<double>;

/// 5 is the reference slot, and just beyond most other indices.
const std::vector<double> absurdWholes{0, 5, 6, 100, -1, 1U << 31};
const std::vector<double> absurdReals{0, -1, 1e-30, 1e30, -1e30, Limits::infinity(), Limits::quiet_NaN()};

} // namespace

Argument size(double number)
{
    Argument argument(number);
    argument.isFixed = true;
    return argument;
}

Argument room(std::size_t elements, double value)
{
    Argument argument(value);
    argument.elements = elements;
    return argument;
}

void ExportCall::complete()
{
    if (arguments_.size() > kinds_.size())
        throw std::invalid_argument("Too many arguments for " + name());
    arguments_.resize(kinds_.size());
}

std::string ExportCall::name() const
{
    // The name comes from the dynamic symbols of the loaded library, so a call needs no name of
    // its own; an address without one gives "no export".
    Dl_info symbol{};
    return dladdr(address_, &symbol) != 0 && symbol.dli_sname != nullptr ? symbol.dli_sname : "no export";
}

std::vector<std::pair<std::string, ExportCall>> ExportCall::absurdVariants() const
{
    std::vector<std::pair<std::string, ExportCall>> variants;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == Kind::pointer || arguments_[i].isFixed)
            continue;
        // A whole number that is ordinarily 0 gives five variants from the six values, as 0 itself
        // is skipped. NaN equals nothing, so it is not skipped.
        for (const double value : kinds_[i] == Kind::whole ? absurdWholes : absurdReals) {
            if (value == arguments_[i].value)
                continue;
            variants.emplace_back(kv::toText("argument ", i + 1, " is ", value), *this);
            variants.back().second.arguments_[i].value = value;
        }
    }
    return variants;
}

} // namespace test
