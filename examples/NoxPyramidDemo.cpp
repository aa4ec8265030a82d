/*
 * Writes a three-level image through the C interface, then reopens it and checks one tile per
 * level and channel. The pixels are a pure function of their position, so the reading half
 * recomputes the bytes it expects instead of keeping them; both halves therefore have to use the
 * same level, channel and pattern tables. Writing and reading each run their own accessor session:
 * connect, open, work, then release from the innermost handle outwards. Failed calls are printed
 * and folded into an ok flag, so a failure in the middle of the work still reaches the releases.
 */
#include "examples/NoxPyramidDemo.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Vordaldll/Vordal.h"

namespace vordal::example {

namespace {

// Indexed by level number, so it needs kLevels entries. Levels are square, and each side is half
// the one before.
constexpr uint64_t kLevelSides[] = {1024, 512, 256};
constexpr int kLevels = 3;
constexpr int kPlanes = 2;      // Z
constexpr int kTimePoints = 2;  // T
// No level side may be smaller than this: CheckTile subtracts it from the side in unsigned
// arithmetic, which would wrap instead of going negative.
constexpr uint64_t kTile = 256;

struct Channel {
    const wchar_t* id;
    int depth;  // bytes per pixel
    int bits;
};
// The index of an entry is the channel number given to Pattern. The loops over channels and the
// channel count expected in PrintLevel use a literal 2, so a third entry has to be added there
// too.
constexpr Channel kChannels[] = {{L"CH1", 1, 8}, {L"CH2", 2, 16}};

// The byte at (x, y), byte b of a pixel, of one plane.
uint8_t Pattern(int level, int channel, int t, int z, uint64_t x, uint64_t y, int b)
{
    // At level 1, channel 1, t 1, z 1 and (128, 128) the sum is 128 + 384 + 17 + 29 + 7 + 11 =
    // 576, so byte 0 is 64 and byte 1 is 165. The 24 combinations of level, channel, t and z in
    // use add 24 different offsets from 0 to 81, so a mixed-up plane shows as different bytes at
    // the same position.
    return static_cast<uint8_t>((x + 3 * y + 17 * level + 29 * channel + 7 * t + 11 * z + 101 * b) & 0xFF);
}

// Lays the bytes out row by row with no padding, the bytes of a pixel side by side. The
// coordinates are those of the level, not of the rectangle, so a tile gives the same bytes as that
// part of the whole plane. That is what lets CheckTile compare without the written buffer.
std::vector<uint8_t> PatternRect(int level, int channel, int t, int z, const CMN_RECT& rect)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(rect.width * rect.height * static_cast<uint64_t>(kChannels[channel].depth));
    for (uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (uint64_t x = rect.x; x < rect.x + rect.width; ++x) {
            for (int b = 0; b < kChannels[channel].depth; ++b) {
                bytes.push_back(Pattern(level, channel, t, z, x, y, b));
            }
        }
    }
    return bytes;
}

// FNV-1a over the bytes.
uint32_t Checksum(const std::vector<uint8_t>& bytes)
{
    // The multiplication relies on unsigned wrap-around at 32 bits; an empty vector gives this
    // start value.
    uint32_t hash = 2166136261u;
    for (const uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

// Cuts each wide character to one char, so it suits ASCII text only.
std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

// Reports a failing call and turns it into false.
bool Check(int result, const char* call)
{
    if (result != VORDA_RESULT_SUCCESS) {
        std::printf("FAILED: %s returned %d\n", call, result);
    }
    return result == VORDA_RESULT_SUCCESS;
}

AC_VALUE IntegerValue(int value)
{
    AC_VALUE v{};
    // The tag has to name the member that is filled, because readers pick the member by nType.
    v.nType = AC_VT_INTEGER;
    v.value.nInteger = value;
    return v;
}

// A property request of no parameter, or of one {name = text}.
class Request {
public:
    // Keeps its own copy of the text because the element needs a writable pointer. A null text is
    // replaced first, since a std::wstring must not be built from a null pointer.
    Request(const wchar_t* name, const wchar_t* text) : text_(text != nullptr ? text : L"")
    {
        element_.pszKey = name;
        element_.pValue = text_.data();
        // Without a name the request has size 0 and a null element pointer, which is how
        // properties such as ImageSize are asked for.
        params_.nSize = name != nullptr ? 1 : 0;
        params_.pElements = name != nullptr ? &element_ : nullptr;
    }
    // params_ points at element_, and element_ into text_, all in this same object. A copy would
    // keep pointing into the original, so copying is ruled out.
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    // The pointer is good only while the Request lives, so callers hold the Request in a local
    // variable across the call.
    VORDA_PARAM* get() { return &params_; }

private:
    std::wstring text_;
    AC_PARAM_ELEMENT element_;
    VORDA_PARAM params_;
};

// Sets one value of an area property.
bool SetOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, const wchar_t* paramName,
               const wchar_t* paramText, const wchar_t* valueName, AC_VALUE value)
{
    Request request(paramName, paramText);
    AC_HPROPERTY property = nullptr;
    if (!Check(GetAreaProperty(accessor, area, key, request.get(), &property), "GetAreaProperty")) {
        return false;
    }
    const bool set = Check(SetPropertyValue(accessor, property, valueName, &value, 1), "SetPropertyValue");
    // The release stands left of && so that it runs even when setting the value failed; either
    // failure makes the result false.
    return Check(ReleaseProperty(accessor, property), "ReleaseProperty") && set;
}

// The values of one property value of an area.
std::vector<AC_VALUE> ReadOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, const wchar_t* paramName,
                                 const wchar_t* paramText, const wchar_t* valueName, std::vector<std::wstring>& texts)
{
    Request request(paramName, paramText);
    std::vector<AC_VALUE> values;
    AC_HPROPERTY property = nullptr;
    if (!Check(GetAreaProperty(accessor, area, key, request.get(), &property), "GetAreaProperty")) {
        return values;
    }
    int count = 0;
    // Asks twice: a null buffer of size 0 yields only the count, then the vector is sized to it
    // and filled. When the property cannot be had or holds nothing, the result stays empty, which
    // callers notice by its size.
    if (Check(GetPropertyValue(accessor, property, valueName, nullptr, 0, &count), "GetPropertyValue") && count > 0) {
        values.resize(static_cast<size_t>(count));
        Check(GetPropertyValue(accessor, property, valueName, values.data(), count, &count), "GetPropertyValue");
        // Adds one text per value, an empty one for a value that is not a string, so texts stay in
        // step with values. The copying is done before ReleaseProperty, so callers need not rely
        // on pszString after it.
        for (const AC_VALUE& value : values) {
            texts.push_back(value.nType == AC_VT_STRING && value.value.pszString != nullptr ? value.value.pszString
                                                                                            : L"");
        }
    }
    Check(ReleaseProperty(accessor, property), "ReleaseProperty");
    return values;
}

// Channels and axes of the image, declared on the first level's area.
bool DeclareImage(VORDA_HANDLE accessor, AC_HAREA area)
{
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = {static_cast<int>(kLevelSides[0]), static_cast<int>(kLevelSides[0])};
    // From here on, ok && skips the remaining settings once one has failed. A full run makes
    // seven: the size, two for each of the two channels, and two axes.
    bool ok = SetOnArea(accessor, area, L"ImageSize", nullptr, nullptr, L"size", size);
    for (const Channel& channel : kChannels) {
        ok = ok && SetOnArea(accessor, area, L"ChannelInfo", L"channelId", channel.id, L"depth",
                             IntegerValue(channel.depth));
        ok = ok && SetOnArea(accessor, area, L"ChannelInfo", L"channelId", channel.id, L"bitCount",
                             IntegerValue(channel.bits));
    }
    ok = ok && SetOnArea(accessor, area, L"AxisInfo", L"axisName", L"ZSTACK", L"maxSize", IntegerValue(kPlanes));
    return ok && SetOnArea(accessor, area, L"AxisInfo", L"axisName", L"TIMELAPSE", L"maxSize",
                           IntegerValue(kTimePoints));
}

// Writes 3 levels x 2 channels x 2 time points x 2 planes = 24 images, and stops at the first that
// fails. The entries of levels must be open area handles in level order.
bool WriteBodies(VORDA_HANDLE accessor, const std::vector<AC_HAREA>& levels)
{
    for (int level = 0; level < kLevels; ++level) {
        const CMN_RECT whole{0, 0, kLevelSides[level], kLevelSides[level]};
        for (int channel = 0; channel < 2; ++channel) {
            for (int t = 0; t < kTimePoints; ++t) {
                for (int z = 0; z < kPlanes; ++z) {
                    // Time comes before Z, the same order in which CheckTile asks for a plane.
                    AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
                    AC_HIMAGE image = nullptr;
                    if (!Check(GetImage(accessor, levels[level], kChannels[channel].id, axes, 2, &image),
                               "GetImage")) {
                        return false;
                    }
                    // Holds one plane at a time; the largest, level 0 of CH2, takes 1024 x 1024 x
                    // 2 = 2097152 bytes.
                    std::vector<uint8_t> bytes = PatternRect(level, channel, t, z, whole);
                    const bool written =
                        Check(SetImageBody(accessor, image, nullptr, bytes.data(), bytes.size()), "SetImageBody");
                    // The image is released before the outcome of the write is looked at, so a
                    // failed write does not leave it open.
                    if (!Check(ReleaseImage(accessor, image), "ReleaseImage") || !written) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool WriteDemo(const std::wstring& path)
{
    VORDA_HANDLE accessor = nullptr;
    if (!Check(GetAccessorEx(path.c_str(), &accessor), "GetAccessorEx") || !Check(Connect(accessor), "Connect")) {
        return false;
    }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    // Starts out null so that the release loop can tell the areas that were added from those never
    // reached.
    std::vector<AC_HAREA> levels(kLevels, nullptr);
    bool ok = Check(Open(accessor, path.c_str(), AC_OM_WRITE, &file), "Open") &&
              Check(SetDataMode(accessor, file, 1), "SetDataMode") &&
              Check(AddGroup(accessor, file, nullptr, &group), "AddGroup");
    // Adds the levels from the largest down, so that the index AddArea is given below matches the
    // index into kLevelSides.
    for (int level = 0; ok && level < kLevels; ++level) {
        CMN_RECT rect{0, 0, kLevelSides[level], kLevelSides[level]};
        ok = Check(AddLevel(accessor, group, &rect), "AddLevel");
    }
    for (int level = 0; ok && level < kLevels; ++level) {
        ok = Check(AddArea(accessor, group, level, nullptr, nullptr, &levels[level]), "AddArea");
    }
    if (ok) {
        // The elements hold pointers into these strings, so the strings have to stay in scope
        // until SetGroupCustomData returns. This setting is made before the first image body is
        // written.
        std::wstring name = L"LZ4";
        std::wstring block = L"65536";
        AC_PARAM_ELEMENT elements[2];
        elements[0].pszKey = L"name";
        elements[0].pValue = name.data();
        elements[1].pszKey = L"compression";
        elements[1].pValue = block.data();
        VORDA_PARAM params;
        params.nSize = 2;
        params.pElements = elements;
        ok = Check(SetGroupCustomData(accessor, group, L"CompressionInfo", &params), "SetGroupCustomData") &&
             DeclareImage(accessor, levels[0]) && WriteBodies(accessor, levels);
    }
    // The last level's release finishes the unit and moves the pair in.
    for (int level = kLevels - 1; level >= 0; --level) {
        if (levels[level] != nullptr) {
            // Each release is called before ok is consulted, so an earlier failure neither skips
            // it nor gets forgotten.
            ok = Check(ReleaseArea(accessor, levels[level]), "ReleaseArea") && ok;
        }
    }
    if (group != nullptr) ok = Check(ReleaseGroup(accessor, group), "ReleaseGroup") && ok;
    if (file != nullptr) ok = Check(Close(accessor, file), "Close") && ok;
    ok = Check(Disconnect(accessor), "Disconnect") && ok;
    return Check(ReleaseAccessor(&accessor), "ReleaseAccessor") && ok;
}

// Succeeds only for a set of exactly two files, the Nox file and its companion.
bool PrintFileSet(const std::wstring& path)
{
    uint32_t count = 0;
    if (!Check(GetNumOfFiles(path.c_str(), &count), "GetNumOfFiles")) {
        return false;
    }
    std::printf("Files: %u\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!Check(GetFileName(path.c_str(), i, nullptr, &size), "GetFileName")) return false;
        // The first call gave the size; the extra zero element keeps the name terminated.
        std::vector<wchar_t> name(size + 1, L'\0');
        if (!Check(GetFileName(path.c_str(), i, name.data(), &size), "GetFileName")) return false;
        std::printf("  %s\n", Narrow(name.data()).c_str());
    }
    return count == 2;
}

// The checksum of the central tile of a level and channel at (t 1, z 1),
// compared with the pattern's.
bool CheckTile(VORDA_HANDLE accessor, AC_HAREA area, int level, int channel)
{
    // Both indices are the last of their axis, not 0. A reader that ignored the axes and returned
    // the first plane would be off by 7 + 11 = 18 in the pattern and fail the check.
    constexpr int kT = 1;
    constexpr int kZ = 1;
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, kT}, {AC_AT_Z, kZ}};
    AC_HIMAGE image = nullptr;
    if (!Check(GetImage(accessor, area, kChannels[channel].id, axes, 2, &image), "GetImage")) {
        return false;
    }
    // Gives 384 at level 0, 128 at level 1 and 0 at level 2, where the tile is the whole level. At
    // level 0 it spans 384 to 639 and so crosses the multiple of 256 at 512.
    const uint64_t at = (kLevelSides[level] - kTile) / 2;
    CMN_RECT tile{at, at, kTile, kTile};
    uint64_t size = 0;
    std::vector<uint8_t> bytes(kTile * kTile * static_cast<uint64_t>(kChannels[channel].depth));
    const bool read = Check(GetImageBody(accessor, image, &tile, bytes.data(), bytes.size(), &size), "GetImageBody");
    Check(ReleaseImage(accessor, image), "ReleaseImage");
    const uint32_t got = Checksum(bytes);
    const uint32_t expected = Checksum(PatternRect(level, channel, kT, kZ, tile));
    std::printf("  level %d %s tile at (%llu, %llu): checksum %08x %s\n", level, Narrow(kChannels[channel].id).c_str(),
                static_cast<unsigned long long>(at), static_cast<unsigned long long>(at), got,
                got == expected ? "matches" : "MISMATCH");
    // The result of the read counts as well, so a failed call cannot pass on its checksum alone.
    return read && got == expected;
}

bool PrintLevel(VORDA_HANDLE accessor, AC_HGROUP group, int level)
{
    CMN_RECT rect{};
    int32_t areas = 0;
    AC_HAREA area = nullptr;
    if (!Check(GetLevelImageSize(accessor, group, level, &rect), "GetLevelImageSize") ||
        !Check(GetNumOfArea(accessor, group, level, &areas), "GetNumOfArea") ||
        !Check(GetArea(accessor, group, level, 0, &area), "GetArea")) {
        return false;
    }
    std::printf("Level %d: %llu x %llu, areas %d\n", level, static_cast<unsigned long long>(rect.width),
                static_cast<unsigned long long>(rect.height), areas);
    bool ok = rect.width == kLevelSides[level] && rect.height == kLevelSides[level];
    // DeclareImage set these properties on the first level's area only, so they are read back
    // there.
    if (level == 0) {
        std::vector<std::wstring> texts;
        const std::vector<AC_VALUE> size = ReadOnArea(accessor, area, L"ImageSize", nullptr, nullptr, L"size", texts);
        if (size.size() == 1 && size[0].nType == AC_VT_POINT) {
            std::printf("ImageSize: %d x %d\n", size[0].value.point.x, size[0].value.point.y);
        } else {
            ok = false;
        }
        std::vector<std::wstring> ids;
        ReadOnArea(accessor, area, L"EnabledChannelIdList", nullptr, nullptr, L"id", ids);
        std::printf("Channels:");
        for (const std::wstring& id : ids) std::printf(" %s", Narrow(id).c_str());
        std::printf("\n");
        ok = ok && ids.size() == 2;
        std::vector<std::wstring> axes;
        ReadOnArea(accessor, area, L"Axes", nullptr, nullptr, L"axisName", axes);
        std::printf("Axes:");
        for (const std::wstring& axis : axes) {
            std::vector<std::wstring> unused;
            // Each name from the axis list goes back in as the parameter that selects its
            // AxisInfo. An axis without exactly one maximum is printed as -1.
            const std::vector<AC_VALUE> max =
                ReadOnArea(accessor, area, L"AxisInfo", L"axisName", axis.c_str(), L"maxSize", unused);
            std::printf(" %s(%d)", Narrow(axis).c_str(), max.size() == 1 ? max[0].value.nInteger : -1);
        }
        std::printf("\n");
    }
    for (int channel = 0; channel < 2; ++channel) {
        // CheckTile comes first so that the second channel is still checked after a mismatch in
        // the first.
        ok = CheckTile(accessor, area, level, channel) && ok;
    }
    return Check(ReleaseArea(accessor, area), "ReleaseArea") && ok;
}

bool ReadDemo(const std::wstring& path)
{
    // Needs only the path, so it runs before there is an accessor.
    if (!PrintFileSet(path)) {
        return false;
    }
    VORDA_HANDLE accessor = nullptr;
    if (!Check(GetAccessor(path.c_str(), &accessor), "GetAccessor") || !Check(Connect(accessor), "Connect")) {
        return false;
    }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    CMN_VERSION_INFO version{};
    int32_t groups = 0;
    int levels = 0;
    bool ok = Check(Open(accessor, path.c_str(), AC_OM_READ, &file), "Open") &&
              Check(GetFileVersion(accessor, file, &version), "GetFileVersion") &&
              Check(GetNumOfGroups(accessor, file, &groups), "GetNumOfGroups") &&
              Check(GetGroup(accessor, file, 0, &group), "GetGroup") &&
              Check(GetNumOfLevels(accessor, group, &levels), "GetNumOfLevels");
    if (ok) {
        std::printf("File version: %d.%d.%d.%d\nGroups: %d\nLevels: %d\n", version.base.unMajor, version.base.unMinor,
                    version.product.unMajor, version.product.unMinor, groups, levels);
        uint64_t size = 0;
        std::vector<wchar_t> text(64, L'\0');
        // The capacity is passed in bytes, not characters: 64 elements make 256 bytes where
        // wchar_t has four.
        ok = Check(GetGroupCustomData(accessor, group, L"CompressionInfo", nullptr,
                                      reinterpret_cast<uint8_t*>(text.data()), text.size() * sizeof(wchar_t), &size),
                   "GetGroupCustomData");
        std::printf("CompressionInfo: %s\n", Narrow(text.data()).c_str());
        // Has to hold before the loop below, because PrintLevel indexes kLevelSides with the level
        // number.
        ok = ok && levels == kLevels;
    }
    for (int level = 0; ok && level < levels; ++level) {
        ok = PrintLevel(accessor, group, level);
    }
    if (group != nullptr) ok = Check(ReleaseGroup(accessor, group), "ReleaseGroup") && ok;
    if (file != nullptr) ok = Check(Close(accessor, file), "Close") && ok;
    ok = Check(Disconnect(accessor), "Disconnect") && ok;
    return Check(ReleaseAccessor(&accessor), "ReleaseAccessor") && ok;
}

}  // namespace

bool RunNoxPyramidDemo(const std::string& folder)
{
    const std::string narrow = folder + "/demo.nox";
    // Widens char by char without decoding, which suits an ASCII folder name.
    const std::wstring path(narrow.begin(), narrow.end());
    std::printf("\n== Writing a Nox file with its pyramid companion ==\n%s\n", narrow.c_str());
    if (!WriteDemo(path)) {
        return false;
    }
    std::printf("\n== Reading it back ==\n");
    const bool read = ReadDemo(path);
    std::printf("%s\n", read ? "Demo: all tiles match the pattern written" : "Demo: FAILED");
    return read;
}

}  // namespace vordal::example
