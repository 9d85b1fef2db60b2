/*
 * Installs a decimal comma for C++ streams by a facet of its own, and for C through a compiled
 * de_DE locale.
 */
#include "tests/support/Locale.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>

namespace test {
namespace {

struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character of value 3, not the digit: groups of three.
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

void useDecimalCommaLocale()
{
    // The locale owns the facet and deletes it.
    std::locale::global(std::locale(std::locale::classic(), new DecimalComma));

    setenv("LOCPATH", LOCALE_DIRECTORY, 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE"), nullptr);
    unsetenv("LOCPATH");
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
}

} // namespace test
