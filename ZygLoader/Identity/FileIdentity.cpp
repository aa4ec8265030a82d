/*
 * Derives a text identity for an image container by digesting its size on disk, its identifier,
 * its dates and the pixels of one image. Identify does the work in sequence: it measures the
 * files, opens the document through the caller's opener, takes the first area of the first group,
 * collects the pieces and hashes them. The property helpers share one pattern, asking for a count
 * first and for the values second. HandlesGuard owns the open document and its group until the
 * end. The order of the pieces, their encoding and the choice of the sample image all enter the
 * digest, so changing one of them changes the identity of an unchanged file.
 */
#include "ZygLoader/Identity/FileIdentity.h"

#include <algorithm>
#include <cwchar>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/PluginOnly/BinaryFileReader.h"
#include "ZygLoader/Identity/FolderWalk.h"
#include "ZygLoader/Identity/Sha512.h"

namespace zygidentity {

namespace {

constexpr wchar_t kAxisNameKey[] = L"axisName";
constexpr wchar_t kMaxSizeKey[] = L"maxSize";
constexpr wchar_t kIdKey[] = L"id";
constexpr wchar_t kChannelIdKey[] = L"channelId";
constexpr wchar_t kDateTimeKey[] = L"dateTime";
constexpr wchar_t kTimeAxis[] = L"TIMELAPSE";
constexpr wchar_t kZAxis[] = L"ZSTACK";
constexpr wchar_t kLambdaAxis[] = L"LAMBDA";
// A three-character extension and its ".".
constexpr size_t kExtensionChars = 4;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr unsigned kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;
constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;

// One parameter element over a wide text.
struct OneParam {
    // Holds pointers only: key and value must outlive the object, and value must not be modified
    // meanwhile. A copy would still point to the element of the object it was copied from.
    OneParam(const wchar_t* key, const std::wstring& value)
    {
        element.pszKey = key;
        element.pValue = const_cast<wchar_t*>(value.c_str());
        param.nSize = 1;
        param.pElements = &element;
    }
    AC_PARAM_ELEMENT element;
    AC_PARAM param;
};

// The first value of the key of a set found by name (and one parameter).
AC_Result FirstString(AC_HMULTIDIMTILE area, const wchar_t* set, const AC_PARAM* param, const wchar_t* key,
                      std::wstring& first)
{
    AC_HPROPSET handle = nullptr;
    AC_Result result = _AC_GetAreaProperty(area, set, param, &handle);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    std::vector<std::wstring> values;
    // GetValue releases the handle whatever it answers, so no path below may release it again.
    result = GetValue(handle, key, values);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // GetValue answers success only with at least one string in the list, so front() has an
    // element.
    first = values.front();
    return AC_RESULT_SUCCESS;
}

// "maxSize" of the axis: the first integer value, 0 without one.
AC_Result AxisPoints(AC_HMULTIDIMTILE area, const std::wstring& axis, int& points)
{
    const OneParam param(kAxisNameKey, axis);
    AC_HPROPSET handle = nullptr;
    AC_Result result = _AC_GetAreaProperty(area, VORDA_GETAREAPROPERTY_KEY_AxisInfo, &param.param, &handle);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    int count = 0;
    // Without a buffer the call only reports how many values there are; the second call fills a
    // vector of that size.
    result = _AC_GetPropertyValue(handle, kMaxSizeKey, nullptr, 0, &count);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    std::vector<AC_VALUE> values(static_cast<size_t>(std::max(count, 0)));
    result = _AC_GetPropertyValue(handle, kMaxSizeKey, values.data(), count, &count);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // An empty list or a first value of another type counts as 0 points and is not an error.
    points = !values.empty() && values.front().nType == AC_VT_INTEGER ? values.front().value.nInteger : 0;
    return _AC_ReleaseProperty(handle);
}

// Integer division picks the middle: 5 points give 2, 4 points also give 2, and 1 or 0 points give
// 0.
AC_AXIS_INFO Position(AC_AxisType type, int points)
{
    AC_AXIS_INFO position{};
    position.nType = type;
    position.nNumber = points / 2;
    return position;
}

// Writes the low byte first by shifting, so the digested bytes do not depend on the byte order of
// the machine.
void AppendUtf16Le(std::string& out, const std::wstring& text)
{
    const auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & kByteMask));
        out.push_back(static_cast<char>((u >> kByteBits) & kByteMask));
    };
    for (const wchar_t c : text) {
        const auto cp = static_cast<char32_t>(c);
        if (cp < kFirstSupplementary) {
            unit(cp);
        } else {
            // A code point from 0x10000 up becomes a surrogate pair of ten bits each. For 0x1F600,
            // v is 0xF600; its upper bits 0x3D give 0xD83D and its lower bits 0x200 give 0xDE00,
            // written as 3D D8 00 DE.
            const char32_t v = cp - kFirstSupplementary;
            unit(kHighSurrogate | (v >> kSurrogateBits));
            unit(kLowSurrogate | (v & kSurrogateMask));
        }
    }
}

// Releases and closes on a path that throws; the paths that return do it
// themselves, in the order their result needs.
class HandlesGuard {
public:
    // Takes over the open document; from here on it is closed either by Close or by the
    // destructor.
    explicit HandlesGuard(AC_HIMG_DOC doc) : _doc(doc) {}
    ~HandlesGuard()
    {
        // Does nothing once Close has run. The result is dropped here, as a destructor has no
        // caller to give it to.
        if (_doc != nullptr) {
            ReleaseAndClose(nullptr, _group, _doc);
        }
    }
    HandlesGuard(const HandlesGuard&) = delete;
    HandlesGuard& operator=(const HandlesGuard&) = delete;

    void SetGroup(AC_HMULTIDIMIMG group) { _group = group; }
    AC_Result Close()
    {
        const AC_Result result = ReleaseAndClose(nullptr, _group, _doc);
        // Marks the document as done, so that the destructor does not release and close it a
        // second time.
        _doc = nullptr;
        return result;
    }

private:
    AC_HIMG_DOC _doc;
    AC_HMULTIDIMIMG _group = nullptr;
};

AC_Result Identify(const wchar_t* fileName, wchar_t* fileId, DocumentOpener open)
{
    if (fileName == nullptr || fileId == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The opener gets forward slashes only. ContainerAndCompanionSize takes the name as given,
    // since it looks for both separators itself.
    const std::wstring name = Replace(fileName, L"\\", L"/");
    const uint64_t total = ContainerAndCompanionSize(fileName);

    AC_HFILE doc = nullptr;
    AC_Result result = open(name.c_str(), AC_OM_READ, &doc);
    // No guard exists yet and nothing was opened, so a plain return is enough.
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    HandlesGuard handles(doc);
    const wchar_t* const id = static_cast<CImgDoc*>(doc)->DocPersistentID();
    // Copied while the document is open, because the pointer comes from the document object. A
    // missing identifier counts as empty text.
    const std::wstring persistentId = id != nullptr ? id : L"";
    int32_t groups = 0;
    if ((result = _AC_GetNumOfGroups(doc, &groups)) != AC_RESULT_SUCCESS) {
        handles.Close();
        return result;
    }
    AC_HGROUP group = nullptr;
    if ((result = _AC_GetGroup(doc, 0, &group)) != AC_RESULT_SUCCESS) {
        handles.Close();
        return result;
    }
    // Only a group that was really obtained is handed over; until then the guard's group is null
    // and ReleaseAndClose skips it.
    handles.SetGroup(group);
    int levels = 0;
    int32_t areas = 0;
    AC_HAREA area = nullptr;
    std::wstring dates;
    std::vector<unsigned char> body;
    // Each call stores its answer in result before the comparison and the chain stops at the first
    // failure, so result is the code of the step that failed. Later steps rely on earlier ones:
    // the dates and the pixels need the area.
    if ((result = _AC_GetNumOfLevels(group, &levels)) != AC_RESULT_SUCCESS ||
        (result = _AC_GetNumOfArea(group, 0, &areas)) != AC_RESULT_SUCCESS ||
        (result = _AC_GetArea(group, 0, 0, &area)) != AC_RESULT_SUCCESS ||
        (result = GetDateTimeString(area, dates)) != AC_RESULT_SUCCESS ||
        (result = GetSampleImageBody(area, body)) != AC_RESULT_SUCCESS) {
        handles.Close();
        return result;
    }
    const std::string message = IdentityMessage(total, persistentId, dates, body);
    body.clear();
    Sha512Digest digest{};
    if (!Sha512(message.data(), message.size(), digest)) {
        handles.Close();
        return AC_RESULT_FAILURE;
    }
    const std::wstring hex = LowercaseHex(digest);
    // A SHA-512 digest of 64 bytes makes 128 digits, so the NUL goes to index 128, the last place
    // of the caller's buffer.
    std::copy(hex.begin(), hex.end(), fileId);
    fileId[hex.size()] = L'\0';
    // The answer of the release and close is the answer of the whole call, so a document that does
    // not close properly is reported even though the digest was made.
    return handles.Close();
}

}  // namespace

// The handle is used up by this call on every path; a caller must not touch it afterwards. Strings
// read before a value of another type stay in strList although the result is a failure.
AC_Result GetValue(AC_HPROPSET hProperty, const wchar_t* key, std::vector<std::wstring>& strList)
{
    int count = 0;
    AC_Result result = _AC_GetPropertyValue(hProperty, key, nullptr, 0, &count);
    if (result != AC_RESULT_SUCCESS) {
        _AC_ReleaseProperty(hProperty);
        return result;
    }
    std::vector<AC_VALUE> values(static_cast<size_t>(std::max(count, 0)));
    result = _AC_GetPropertyValue(hProperty, key, values.data(), count, &count);
    if (result != AC_RESULT_SUCCESS) {
        _AC_ReleaseProperty(hProperty);
        return result;
    }
    for (const AC_VALUE& value : values) {
        if (value.nType != AC_VT_STRING) {
            _AC_ReleaseProperty(hProperty);
            return AC_RESULT_INVALID_PARAM;
        }
        // A null string still counts as a value and is added as empty text, which keeps the list
        // from being empty.
        strList.emplace_back(value.value.pszString != nullptr ? value.value.pszString : L"");
    }
    result = _AC_ReleaseProperty(hProperty);
    // Looks at the whole list, not only at what was added here, so "no value" is noticed only when
    // the caller passes an empty list.
    return strList.empty() ? AC_RESULT_FAILURE : result;
}

// Both dates are required: if either set or its value is missing, that failure is returned and
// text keeps its old content. The two are joined without a separator.
AC_Result GetDateTimeString(AC_HMULTIDIMTILE area, std::wstring& text)
{
    std::wstring created;
    AC_Result result =
        FirstString(area, VORDA_GETAREAPROPERTY_KEY_CreationDateTime, nullptr, kDateTimeKey, created);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    std::wstring updated;
    result = FirstString(area, VORDA_GETAREAPROPERTY_KEY_UpdateDateTime, nullptr, kDateTimeKey, updated);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    text = created + updated;
    return AC_RESULT_SUCCESS;
}

AC_Result GetSampleImageBody(AC_HMULTIDIMTILE area, std::vector<unsigned char>& body)
{
    AC_HPROPSET axesSet = nullptr;
    AC_Result result = _AC_GetAreaProperty(area, VORDA_GETAREAPROPERTY_KEY_ZtlDimExistence, nullptr, &axesSet);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // A group without axes has none to list.
    std::vector<std::wstring> axes;
    // The answer is not examined because an empty list is reported as a failure too. The axes then
    // stay empty, the loop is skipped and all three counts remain 0.
    GetValue(axesSet, kAxisNameKey, axes);

    int nT = 0;
    int nZ = 0;
    int nL = 0;
    // Every listed axis is asked for its size, and a failure ends the sampling even for an axis
    // that is none of the three compared below.
    for (const std::wstring& axis : axes) {
        int points = 0;
        if ((result = AxisPoints(area, axis, points)) != AC_RESULT_SUCCESS) {
            return result;
        }
        if (axis == kTimeAxis) {
            nT = points;
        } else if (axis == kZAxis) {
            nZ = points;
        } else if (axis == kLambdaAxis) {
            nL = points;
        }
    }
    std::wstring enabled;
    result = FirstString(area, VORDA_GETAREAPROPERTY_KEY_ChannelIdList, nullptr, kIdKey, enabled);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // The image channel is found in two steps: the first enabled channel's id is the parameter for
    // looking up the id that _AC_GetImage takes. channelParam points into enabled, which must not
    // change before that lookup.
    const OneParam channelParam(kChannelIdKey, enabled);
    std::wstring channel;
    result = FirstString(area, VORDA_GETAREAPROPERTY_KEY_ImageChannelIdList, &channelParam.param, kIdKey, channel);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }

    // The time position is always passed, at 0 when there is no time axis, while Z and lambda are
    // added only when they have points. With nT 0, nZ 5 and nL 0 the list is time 0, Z 2.
    std::vector<AC_AXIS_INFO> positions = {Position(AC_AT_TIME, nT)};
    if (nZ > 0) {
        positions.push_back(Position(AC_AT_Z, nZ));
    }
    if (nL > 0) {
        positions.push_back(Position(AC_AT_LAMBDA, nL));
    }
    AC_HTILE image = nullptr;
    result = _AC_GetImage(area, channel.c_str(), positions.data(), static_cast<int>(positions.size()), &image);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    CMN_RECT rect{};
    if ((result = _AC_GetImageSize(image, &rect)) != AC_RESULT_SUCCESS) {
        _AC_ReleaseImage(image);
        return result;
    }
    // Only the width and height of the reported rectangle are kept; the body is asked for from the
    // image's own corner.
    rect.x = 0;
    rect.y = 0;
    uint64_t size = 0;
    // With no buffer the call only reports the size in bytes. From here until the image is
    // released, each failing path has to release it first.
    if ((result = _AC_GetImageBody(image, &rect, nullptr, 0, &size)) != AC_RESULT_SUCCESS) {
        _AC_ReleaseImage(image);
        return result;
    }
    std::vector<unsigned char> bytes(size);
    if ((result = _AC_GetImageBody(image, &rect, bytes.data(), size, &size)) != AC_RESULT_SUCCESS) {
        _AC_ReleaseImage(image);
        return result;
    }
    if ((result = _AC_ReleaseImage(image)) != AC_RESULT_SUCCESS) {
        return result;
    }
    // The second call may change size. With 1000 bytes allocated, an answer of 900 cuts the vector
    // to 900, while 1200 leaves it at 1000, so no padding zeros enter the digest.
    bytes.resize(std::min<uint64_t>(size, bytes.size()));
    // The caller's vector changes only here, after every call has succeeded.
    body = std::move(bytes);
    return AC_RESULT_SUCCESS;
}

// Works from the inside out, since the area belongs to the group and the group to the document.
// Null handles are skipped. If the group's release fails and the close succeeds, the group's
// failure is returned.
AC_Result ReleaseAndClose(AC_HMULTIDIMTILE area, AC_HMULTIDIMIMG group, AC_HIMG_DOC doc)
{
    AC_Result first = AC_RESULT_SUCCESS;
    const auto keepFirst = [&first](AC_Result result) {
        if (first == AC_RESULT_SUCCESS) {
            first = result;
        }
    };
    if (area != nullptr) {
        keepFirst(_AC_ReleaseArea(area));
    }
    if (group != nullptr) {
        keepFirst(_AC_ReleaseGroup(group));
    }
    if (doc != nullptr) {
        keepFirst(_AC_Close(doc));
    }
    return first;
}

uint64_t ContainerAndCompanionSize(const std::wstring& fileName)
{
    uint64_t total = 0;
    {
        const CommonUtil::CBinaryFileReader container(fileName, false);
        // The reader lives only in this block, so the container is closed again before the folder
        // is walked.
        total = container.FileSize();
    }
    const size_t separator = fileName.find_last_of(L"/\\");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring name = fileName.substr(nameStart);
    // The "." must stand exactly fourth from the end with a name before it. "/data/cells.abc"
    // leads to the folder "/data/_cells_", while "cells.ab", "cells.abcd" and ".abc" add nothing
    // to the total.
    if (name.size() > kExtensionChars && name[name.size() - kExtensionChars] == L'.') {
        const std::wstring folder = Replace(fileName.substr(0, nameStart), L"\\", L"/") + L"_" +
                                    name.substr(0, name.size() - kExtensionChars) + L"_";
        total += FolderContentSize(folder);
    }
    return total;
}

std::string IdentityMessage(uint64_t total, const std::wstring& persistentId, const std::wstring& dates,
                            const std::vector<unsigned char>& body)
{
    std::string message;
    // Only the text is widened to two bytes a character: a total of 12 starts the message with 31
    // 00 32 00. The pixels follow as raw bytes.
    AppendUtf16Le(message, std::to_wstring(total) + persistentId + dates);
    message.append(body.begin(), body.end());
    return message;
}

AC_Result FileIdentity(const wchar_t* fileName, wchar_t* fileId, DocumentOpener open)
{
    return CIA_RUN_GUARDED([&]() { return Identify(fileName, fileId, open); });
}

}  // namespace zygidentity
