/*
 * Writes flags and doubles as text and supplies the generator's time. The double formatters use
 * streams imbued with the classic locale, so a decimal comma of the process locale does not reach
 * the text. The time comes from one process-wide atomic while a ScopedFixedClock has set it,
 * otherwise from the system, and GetCurrentDateTime formats whatever CurrentUnixSeconds returns.
 */
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"

#include <iomanip>

#include <atomic>
#include <cmath>
#include <ctime>
#include <limits>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/LocaleFreeNumbers.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

constexpr char kTrueText[] = "true";
constexpr char kFalseText[] = "false";

// No fixed time while it holds this value.
constexpr int64_t kClockNotFixed = INT64_MIN;
std::atomic<int64_t> g_fixedClock{kClockNotFixed};

}  // namespace

std::string ToBoolStr(bool value) { return value ? kTrueText : kFalseText; }

std::string ToExactStr(double value)
{
    constexpr int kShortDigits = 6;  // what ToStr writes
    constexpr int kExactDigits = std::numeric_limits<double>::max_digits10;
    // NaN never compares equal to itself, so the read-back test below could not accept it.
    if (!std::isfinite(value)) {
        return ToStr(value);
    }
    std::string text;
    // 1234567 at six digits gives 1.23457e+06, which reads back as 1234570, so the loop goes on;
    // seven digits give 1234567 and it stops. Seventeen digits, the last try, are enough to tell
    // any two doubles apart.
    for (int digits = kShortDigits; digits <= kExactDigits; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << value;
        text = out.str();
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double back = 0.0;
        if (in >> back && back == value) {
            break;
        }
    }
    return text;
}

std::string ToOneDecimalStr(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(1) << value;
    return out.str();
}

namespace vordal::xmlgen {

int64_t CurrentUnixSeconds()
{
    const int64_t fixed = g_fixedClock.load();
    if (fixed != kClockNotFixed) {
        return fixed;
    }
    const time_t now = time(nullptr);
    VORDAL_ASSERT(now != static_cast<time_t>(-1));
    return static_cast<int64_t>(now);
}

ScopedFixedClock::ScopedFixedClock(int64_t unixSeconds)
{
    // The swap keeps the earlier time, so holders may nest if destroyed in reverse order: the
    // inner one puts back the outer time, the outermost the system clock.
    const int64_t previous = g_fixedClock.exchange(unixSeconds);
    if (previous != kClockNotFixed) {
        m_previous = previous;
    }
}

ScopedFixedClock::~ScopedFixedClock() { g_fixedClock.store(m_previous.value_or(kClockNotFixed)); }

}  // namespace vordal::xmlgen

std::string CNOXXmlGenerator::GetCurrentDateTime() const
{
    return ToUtcW3CTimeString(vordal::xmlgen::CurrentUnixSeconds());
}

int32_t CNOXXmlGenerator::ToNum(const std::string& text) const { return ParseLeadingInt32(text); }

double CNOXXmlGenerator::ToDouble(const std::string& text) const { return ParseDecimalPointOrComma(text); }
