// The pixels of one sample frame of a Nox file, read by path through the
// accessor's own entry points: the frame halfway along each axis.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/Files/SampleImage.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

// Area, group and file as far as they were obtained, released or closed at
// the end of the scope.
class OpenedChain {
public:
    // ReleaseAndClose skips handles that are still null, so an early return after any step of the
    // opening gives back just what was obtained. Its result is dropped, since a destructor cannot
    // return one.
    ~OpenedChain() { ReleaseAndClose(area, group, file); }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
};

// Hands the image back through the accessor instead of delete; unique_ptr does not call this for a
// null handle.
struct ImageReleaser {
    void operator()(void* image) const { _AC_ReleaseImage(image); }
};
using ImagePtr = std::unique_ptr<void, ImageReleaser>;

// The texts of one parameter of a property, or its failure.
AC_Result ReadTexts(AC_HAREA area, const wchar_t* key, const AC_PARAM* parameters, const wchar_t* name,
                    std::vector<std::wstring>& texts)
{
    AC_HPROPERTY property = nullptr;
    const AC_Result made = _AC_GetAreaProperty(area, key, parameters, &property);
    // GetValue also releases the property, on success and on failure, so it must not be released
    // again here.
    return made != AC_RESULT_SUCCESS ? made : GetValue(property, name, texts);
}

// The maximum size of one axis, 0 when it cannot be read.
int AxisMaximum(AC_HAREA area, const std::wstring& name)
{
    const SingleParameter parameter(L"axisName", name);
    const AreaProperty info(area, L"AxisInfo", parameter.get());
    std::vector<AC_VALUE> values;
    // Only the first value counts, and its integer member is read only when its type says it is an
    // integer.
    if (info.Result() != AC_RESULT_SUCCESS || info.Read(L"maxSize", values) != AC_RESULT_SUCCESS ||
        values.empty() || values.front().nType != AC_VT_INTEGER) {
        // Failure looks the same as a maximum of 0, so the caller goes on as if the axis had no
        // extent.
        return 0;
    }
    return values.front().value.nInteger;
}

}  // namespace

// Reads in two passes: a call without a buffer asks for the number of values, a second one fills
// an array of that size. The texts are copied out before the property is released.
AC_Result GetValue(AC_HPROPERTY property, const wchar_t* name, std::vector<std::wstring>& texts)
{
    int count = 0;
    AC_Result result = _AC_GetPropertyValue(property, name, nullptr, 0, &count);
    // A negative count is taken as 0 first, as the cast to size_t would turn it into a huge size.
    std::vector<AC_VALUE> values(static_cast<size_t>(count > 0 ? count : 0));
    if (result == AC_RESULT_SUCCESS && !values.empty()) {
        result = _AC_GetPropertyValue(property, name, values.data(), count, &count);
    }
    if (result == AC_RESULT_SUCCESS) {
        for (const AC_VALUE& value : values) {
            // Texts ahead of the first value that is not text have already been appended, so after
            // a failure the vector may hold part of the list.
            if (!IsText(value)) {
                result = AC_RESULT_INVALID_PARAM;
                break;
            }
            texts.emplace_back(value.value.pszString);
        }
    }
    // Released before the result is looked at, so that a failed read does not leak the property.
    const AC_Result released = _AC_ReleaseProperty(property);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // Looks at the whole vector, so a missing value is noticed only when the caller passes it in
    // empty.
    return texts.empty() ? AC_RESULT_FAILURE : released;
}

AC_Result ReleaseAndClose(AC_HAREA area, AC_HGROUP group, AC_HFILE file)
{
    AC_Result first = AC_RESULT_SUCCESS;
    // Later failures do not replace an earlier one: if the group's release and the close both
    // fail, the group's result is returned.
    const auto keep = [&first](AC_Result result) {
        if (first == AC_RESULT_SUCCESS) {
            first = result;
        }
    };
    if (area != nullptr) {
        keep(_AC_ReleaseArea(area));
    }
    if (group != nullptr) {
        keep(_AC_ReleaseGroup(group));
    }
    if (file != nullptr) {
        keep(_AC_Close(file));
    }
    return first;
}

// Opens file, group and area, takes the middle position from the axes, goes from the first enabled
// channel to its first image channel, then gets that frame and copies its pixels. The outputs are
// set at the very end, so on failure the caller's variables are untouched and there is nothing to
// free.
AC_Result ReadSampleImageBody(const wchar_t* path, unsigned char** body, uint64_t* size)
{
    if (path == nullptr || body == nullptr || size == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    OpenedChain chain;
    if (const AC_Result opened = OpenForReading(path, chain.file); opened != AC_RESULT_SUCCESS) {
        return opened;
    }
    if (const AC_Result got = _AC_GetGroup(chain.file, 0, &chain.group); got != AC_RESULT_SUCCESS) {
        return got;
    }
    if (const AC_Result got = _AC_GetArea(chain.group, 0, 0, &chain.area); got != AC_RESULT_SUCCESS) {
        return got;
    }
    // An area without axes goes on with none.
    std::vector<std::wstring> axes;
    ReadTexts(chain.area, L"Axes", nullptr, L"axisName", axes);
    int t = 0;
    int z = 0;
    int lambda = 0;
    for (const std::wstring& axis : axes) {
        // Any other axis name gives null and is left out of the request.
        int* maximum = axis == L"TIMELAPSE" ? &t : axis == L"ZSTACK" ? &z : axis == L"LAMBDA" ? &lambda : nullptr;
        if (maximum != nullptr) {
            *maximum = AxisMaximum(chain.area, axis);
        }
    }
    std::vector<std::wstring> enabled;
    if (const AC_Result read = ReadTexts(chain.area, L"EnabledChannelIdList", nullptr, L"id", enabled);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    // ReadTexts succeeds only with at least one text, so front() is valid here and for the image
    // channels below.
    const SingleParameter channelParameter(L"channelId", enabled.front());
    std::vector<std::wstring> channels;
    if (const AC_Result read = ReadTexts(chain.area, L"ImageChannelIdList", channelParameter.get(), L"id", channels);
        read != AC_RESULT_SUCCESS) {
        return read;
    }

    // Halving rounds down: a maximum of 7 gives position 3, and 1 gives 0. Without a time axis t
    // is still 0, so time 0 is asked for.
    std::vector<AC_AXIS_INFO> positions = {{AC_AT_TIME, t / 2}};
    if (z > 0) {
        positions.push_back({AC_AT_Z, z / 2});
    }
    if (lambda > 0) {
        positions.push_back({AC_AT_LAMBDA, lambda / 2});
    }
    AC_HIMAGE raw = nullptr;
    if (const AC_Result made = _AC_GetImage(chain.area, channels.front().c_str(), positions.data(),
                                            static_cast<int>(positions.size()), &raw);
        made != AC_RESULT_SUCCESS) {
        return made;
    }
    // Declared after chain and therefore destroyed before it: the image is released while its
    // area, group and file are still open.
    const ImagePtr image(raw);
    CMN_RECT whole{};
    if (const AC_Result sized = _AC_GetImagePosition(raw, &whole); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    uint64_t needed = 0;
    // Without a buffer the call only tells how many bytes the whole rectangle needs.
    if (const AC_Result asked = _AC_GetImageBody(raw, &whole, nullptr, 0, &needed); asked != AC_RESULT_SUCCESS) {
        return asked;
    }
    // The nothrow form turns a lack of memory into a result code instead of an exception; the
    // unique_ptr frees the array if the read below fails.
    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[needed]);
    if (pixels == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    if (const AC_Result read = _AC_GetImageBody(raw, &whole, pixels.get(), needed, &needed);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    *size = needed;
    *body = pixels.release();
    return AC_RESULT_SUCCESS;
}
