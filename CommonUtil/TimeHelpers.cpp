/*
 * Formats Unix times as UTC text with a fixed +00:00 offset, and makes fresh upper-case UUID
 * texts.
 */
#include <uuid/uuid.h>

#include "CommonUtil/CommonUtil.h"

namespace {

constexpr int kTmYearBase = 1900;
constexpr int kFirstFourDigitYear = 1000;
constexpr int kLastFourDigitYear = 9999;
constexpr int kTwoDigits = 2;
// uuid_unparse writes 36 characters and a terminator.
constexpr size_t kUuidTextSize = 37;

}  // namespace

std::string ToUtcW3CTimeString(int64_t docTime)
{
    struct tm fields {};
    const time_t time = static_cast<time_t>(docTime);
    VORDAL_ASSERT(gmtime_s(&fields, &time) == 0);
    const int year = fields.tm_year + kTmYearBase;
    // Four-digit years keep the text at a fixed width: 951782400 gives 2000-02-29T00:00:00+00:00,
    // while year 10000 is refused.
    VORDAL_ASSERT(year >= kFirstFourDigitYear && year <= kLastFourDigitYear);
    // tm_mon counts from 0, so January needs the + 1 to become 01.
    return std::to_string(year) + "-" + ToStringWith0Padding(fields.tm_mon + 1, kTwoDigits) + "-" +
           ToStringWith0Padding(fields.tm_mday, kTwoDigits) + "T" + ToStringWith0Padding(fields.tm_hour, kTwoDigits) +
           ":" + ToStringWith0Padding(fields.tm_min, kTwoDigits) + ":" +
           ToStringWith0Padding(fields.tm_sec, kTwoDigits) + "+00:00";
}

std::wstring GetGUID()
{
    uuid_t id;
    uuid_generate(id);
    char text[kUuidTextSize];
    uuid_unparse_upper(id, text);
    return ToWstring(static_cast<const char*>(text));
}
