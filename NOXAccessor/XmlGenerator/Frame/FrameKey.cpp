// Frame keys ("l3z2t5_0_1") and the axis positions of a frame.
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

using vordal::xmlgen::CreateElement;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// The key's delimiters in the order they must stand.
constexpr wchar_t kKeyDelimiters[] = {L'l', L'z', L't', L'_'};
// The slot numbers below index both kKeyDelimiters and the positions array, so their order must
// stay the same in both.
constexpr size_t kDelimiterCount = 4;
constexpr size_t kLambdaSlot = 0;
constexpr size_t kZSlot = 1;
constexpr size_t kTimeSlot = 2;
constexpr size_t kEndSlot = 3;

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

// Reads the number after one letter of the key. A letter that is not in the key gives 1, the first
// index of that axis. In "l3z2t5_0_1" the delimiters stand at 0, 2, 4 and 6; for z the number
// starts at 3 and the next delimiter is at 4, so "2t" is converted and gives 2.
void CNOXXmlGenerator::GetAxisFromFrameIndex(const std::wstring& key, const size_t (&positions)[4], size_t letter,
                                             int32_t& index)
{
    if (letter == std::wstring::npos) {
        index = 1;
        return;
    }
    const size_t start = letter + 1;
    size_t end = std::wstring::npos;
    for (size_t slot = 0; slot < kDelimiterCount; ++slot) {
        const size_t position = positions[slot];
        // Two neighbouring delimiters must stand in order when both are present; a missing one is
        // not checked.
        if (slot != 0 && position != std::wstring::npos && positions[slot - 1] != std::wstring::npos) {
            VORDAL_ASSERT(position > positions[slot - 1]);
        }
        // Taking slots in order, the first delimiter beyond start closes the number, so absent
        // axes are skipped: in "z2_0_1" the underscore ends the z number.
        if (position != std::wstring::npos && position > start) {
            end = position;
            break;
        }
    }
    VORDAL_ASSERT(end != std::wstring::npos && end < key.size());
    // The delimiter at end stops the number.
    index = _wtoi(key.substr(start, end - start + 1).c_str());
}

// Splits a key into its three one-based indices; "l3z2t5_0_1" gives lambda 3, z 2 and t 5. The
// return value is 1 in every case and carries no result.
int32_t CNOXXmlGenerator::GetAxisFromFrameIndex(const wchar_t* key, int32_t& lambda, int32_t& z, int32_t& t)
{
    const std::wstring text(key);
    size_t positions[kDelimiterCount];
    // find gives the first occurrence, so the underscore used is the one that closes the axis
    // part, and later ones are ignored.
    for (size_t slot = 0; slot < kDelimiterCount; ++slot) positions[slot] = text.find(kKeyDelimiters[slot]);
    VORDAL_ASSERT(positions[kEndSlot] != std::wstring::npos);
    GetAxisFromFrameIndex(text, positions, positions[kLambdaSlot], lambda);
    GetAxisFromFrameIndex(text, positions, positions[kZSlot], z);
    GetAxisFromFrameIndex(text, positions, positions[kTimeSlot], t);
    return 1;
}

// Works out where a frame lies on an axis from its index in the key and the range and step of the
// axis.
double CNOXXmlGenerator::GetFrameAxisPosition(const std::string& axisName, const CAxisData& axis,
                                              const std::string& key)
{
    int32_t lambda = 1;
    int32_t z = 1;
    int32_t t = 1;
    GetAxisFromFrameIndex(Utf8ToUtf16(key).c_str(), lambda, z, t);
    const double start = axis.startPosition;
    const double end = axis.endPosition;
    const double step = axis.step;
    if (axisName == "TIMELAPSE") {
        const double index = static_cast<double>(t) - 1.0;
        // The size test keeps the division below from dividing by zero. From 0 to 10 with step 2,
        // t 3 gives 2 * 2 + 0 = 4, returned as 4000; with step 0 and maxSize 5 the step becomes 10
        // / 5 = 2, with the same result.
        if (end - start > 0 && axis.maxSize != 0) {
            // A step that is no number counts as given.
            const double position = step != 0 ? index * step + start : index * ((end - start) / axis.maxSize) + start;
            return position * kMillisecondsPerSecond;
        }
        // Without a usable range the zero-based index is returned unscaled, whereas the other two
        // axes fall back to the one-based number.
        return index;
    }
    if (axisName == "ZSTACK") {
        // The step is a positive size and the range gives its direction: from 10 down to 0 with
        // step 2, z 3 lies at -2 * 2 + 10 = 6.
        if (step > 0) return (end > start ? step : -step) * (static_cast<double>(z) - 1.0) + start;
        return z;
    }
    if (axisName == "LAMBDA") {
        // The end position plays no part here: start 400, step 10 and lambda 3 give 420.
        if (step > 0) return (static_cast<double>(lambda) - 1.0) * step + start;
        return lambda;
    }
    // Any other axis name is a caller error.
    VORDAL_ASSERT_FAIL();
}

// Writes one value for every axis in the model, also for those whose letter the key lacks; they
// count as index 1.
void CNOXXmlGenerator::AddNodeDefaultAxisValue(DOMDocument* document, DOMElement* parent, const std::string& key) const
{
    for (const auto& entry : axisMap) {
        AppendAxisValue(document, parent, entry.first, GetFrameAxisPosition(entry.first, entry.second, key));
    }
}

void CNOXXmlGenerator::AppendAxisValue(DOMDocument* document, DOMElement* parent, const std::string& axisName,
                                       double position)
{
    DOMElement* axisValue = CreateElement(document, "commonframe:axisValue");
    parent->appendChild(axisValue);
    // The type must be written before the position, because EditAxisPosition looks up each
    // position by the type it has already met.
    AppendElement(document, axisValue, "commonframe:axisType", axisName);
    AppendElement(document, axisValue, "commonframe:position", position);
}
