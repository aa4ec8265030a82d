#pragma once
// For one scope, a global C++ locale whose numbers use "," as the decimal
// point and "." to group thousands, as some hosts set; number texts that
// must stay the same under every locale are tested under it.
#include <locale>
#include <string>

namespace vordal::test {

class ScopedCommaDecimalLocale {
public:
    ScopedCommaDecimalLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals)))
    {
    }
    ~ScopedCommaDecimalLocale() { std::locale::global(previous_); }
    ScopedCommaDecimalLocale(const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator=(const ScopedCommaDecimalLocale&) = delete;

private:
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale previous_;
};

}  // namespace vordal::test
