/*
 * Writes, edits and reads back small synthetic image sets through the public accessor calls, and
 * pairs these operations into named save kinds. For a kind, one function creates the old set at a
 * path and a second saves over or edits it, so the old step has to succeed first. Each operation
 * opens its own accessor and shares nothing but the path and constants with the others, which lets
 * the two steps run in separate processes. Pixel data is computed from a seed, so sets written
 * with different seeds can be told apart. Fingerprint reads a set back into one line of text,
 * where failures appear as result codes, so that two states of a file can be compared as strings.
 */
#include "NOXAccessor/tests/saves/SaveScenarios.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"

namespace vordal::test::saves {

namespace {

namespace fs = std::filesystem;

constexpr int kPlanes = 2;
constexpr uint64_t kPyramidSide = 256;
constexpr const wchar_t* kChannel = L"CH1";
constexpr const wchar_t* kOldComment = L"comment-A";
// Has to keep the length of kOldComment (9 characters each), or the same-length edit would turn
// into a resizing one.
constexpr const wchar_t* kSameLengthComment = L"comment-B";
constexpr const wchar_t* kShorterComment = L"c";
const std::wstring kLongerComment(600, L'L');
constexpr size_t kMacroImageBytes = 3000;

// Old (seed 1) and new (seed 2) plain sets differ in image size as well as in pixels: 32 against
// 24 a side.
uint64_t PlainSide(int seed) { return seed == 1 ? 32 : 24; }

// The sum is cut to its low 8 bits. Seed 1, plane 1, x 2, y 3 gives 14 + 9 + 31 + 57 = 111; seed 2
// gives 168 at the same place. One step of the seed shifts each pixel by 57 and one plane by 31,
// so neither a stale set nor a swapped plane matches byte for byte.
uint8_t Pattern(int seed, int z, uint64_t x, uint64_t y) { return static_cast<uint8_t>(x * 7 + y * 3 + z * 31 + seed * 57); }

// Rows follow each other without padding, one byte a pixel, so side 24 gives 576 bytes.
// DeclareImage has to describe the same layout.
std::vector<uint8_t> Plane(int seed, int z, uint64_t side)
{
    std::vector<uint8_t> bytes;
    for (uint64_t y = 0; y < side; ++y) {
        for (uint64_t x = 0; x < side; ++x) {
            bytes.push_back(Pattern(seed, z, x, y));
        }
    }
    return bytes;
}

uint32_t Checksum(const std::vector<uint8_t>& bytes)
{
    // Xor before multiply, as in 32-bit FNV-1a, with unsigned wrap-around; the order of the bytes
    // matters. Empty input returns the start value, 811c9dc5 in hex, which keeps it distinct from
    // the 0 that callers print for a failed read.
    uint32_t hash = 2166136261u;
    for (const uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

// The first text of an area property value; empty when there is none.
std::wstring ReadText(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, const wchar_t* name)
{
    VORDA_PARAM request{};
    AC_HPROPERTY property = nullptr;
    if (GetAreaProperty(accessor, area, key, &request, &property) != VORDA_RESULT_SUCCESS) {
        // A property that cannot be fetched reads as "?", so a fingerprint shows it differently
        // from a property without a value.
        return L"?";
    }
    int count = 0;
    std::wstring text;
    // Asked twice: without a buffer for the count, then with an array of that size. If either call
    // fails or the count is 0, the text stays empty.
    if (GetPropertyValue(accessor, property, name, nullptr, 0, &count) == VORDA_RESULT_SUCCESS && count > 0) {
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        if (GetPropertyValue(accessor, property, name, values.data(), count, &count) == VORDA_RESULT_SUCCESS) {
            const AC_VALUE& value = values[0];
            if (value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
                text = value.value.pszString;
            } else if (value.nType == AC_VT_POINT) {
                // A point becomes text such as "32x32"; Fingerprint takes the side back out of the
                // digits before the "x".
                text = std::to_wstring(value.value.point.x) + L"x" + std::to_wstring(value.value.point.y);
            }
        }
    }
    // By now the text has been copied into a string of our own, so nothing returned refers to the
    // released property.
    ReleaseProperty(accessor, property);
    return text;
}

// Describes a square, single-channel image of 8-bit pixels with kPlanes planes. The first property
// that fails ends the sequence and its result is returned.
int DeclareImage(VORDA_HANDLE accessor, AC_HAREA area, uint64_t side)
{
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = {static_cast<int>(side), static_cast<int>(side)};
    int result = SetOnArea(accessor, area, L"ImageSize", nullptr, nullptr, L"size", size);
    if (result == VORDA_RESULT_SUCCESS) {
        result = SetOnArea(accessor, area, L"ChannelInfo", L"channelId", kChannel, L"depth", Integer(1));
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = SetOnArea(accessor, area, L"ChannelInfo", L"channelId", kChannel, L"bitCount", Integer(8));
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = SetOnArea(accessor, area, L"AxisInfo", L"axisName", L"ZSTACK", L"maxSize", Integer(kPlanes));
    }
    return result;
}

int WriteFrames(VORDA_HANDLE accessor, AC_HAREA area, int seed, uint64_t side)
{
    for (int z = 0; z < kPlanes; ++z) {
        AC_AXIS_INFO axes[] = {{AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        int result = GetImage(accessor, area, kChannel, axes, 1, &image);
        if (result != VORDA_RESULT_SUCCESS) {
            return result;
        }
        std::vector<uint8_t> bytes = Plane(seed, z, side);
        // No rectangle is passed here: the buffer holds the full plane. EditPyramidTile passes one
        // to replace a part.
        result = SetImageBody(accessor, image, nullptr, bytes.data(), bytes.size());
        // Released even when the body was refused; the error of the body then takes precedence
        // over that of the release.
        const int released = ReleaseImage(accessor, image);
        if (result != VORDA_RESULT_SUCCESS || released != VORDA_RESULT_SUCCESS) {
            return result != VORDA_RESULT_SUCCESS ? result : released;
        }
    }
    return VORDA_RESULT_SUCCESS;
}

// Keeps the first failure.
void Keep(int& first, int result)
{
    if (first == VORDA_RESULT_SUCCESS) {
        first = result;
    }
}

// Each step runs only while the result is still a success, so a failure falls through to the
// releases below. Plain and pyramid sets share this path; the pyramid adds a data mode and a
// declared level, and its side does not depend on the seed.
int WriteSet(const std::wstring& path, int seed, bool pyramid, const std::wstring& comment)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    const uint64_t side = pyramid ? kPyramidSide : PlainSide(seed);
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    int result = Open(accessor.get(), path.c_str(), AC_OM_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS && pyramid) {
        result = SetDataMode(accessor.get(), file, 1);
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = AddGroup(accessor.get(), file, nullptr, &group);
    }
    CMN_RECT level{0, 0, side, side};
    if (result == VORDA_RESULT_SUCCESS && pyramid) {
        result = AddLevel(accessor.get(), group, &level);
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = AddArea(accessor.get(), group, 0, nullptr, nullptr, &area);
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = DeclareImage(accessor.get(), area, side);
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = SetComment(accessor.get(), area, comment);
    }
    if (result == VORDA_RESULT_SUCCESS) {
        result = WriteFrames(accessor.get(), area, seed, side);
    }
    // Handles go back from the innermost outwards, and the null checks cover a sequence that
    // stopped early. Keep lets a failed release or close count without hiding an earlier error.
    if (area != nullptr) Keep(result, ReleaseArea(accessor.get(), area));
    if (group != nullptr) Keep(result, ReleaseGroup(accessor.get(), group));
    if (file != nullptr) Keep(result, Close(accessor.get(), file));
    return result;
}

// Frames of the open area at the level, level side by side.
void AddFrames(VORDA_HANDLE accessor, AC_HAREA area, uint64_t side, std::string& out)
{
    for (int z = 0; z < kPlanes; ++z) {
        AC_AXIS_INFO axes[] = {{AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        int result = GetImage(accessor, area, kChannel, axes, 1, &image);
        std::vector<uint8_t> bytes(side * side);
        uint64_t size = 0;
        CMN_RECT whole{0, 0, side, side};
        if (result == VORDA_RESULT_SUCCESS) {
            result = GetImageBody(accessor, image, &whole, bytes.data(), bytes.size(), &size);
            ReleaseImage(accessor, image);
        }
        char line[64];
        // A failure becomes part of the text instead of ending the loop, so the other plane is
        // still reported. The checksum is then printed as 0, because the buffer may be untouched
        // or partly filled.
        std::snprintf(line, sizeof line, " z%d:%d:%08x", z, result, result == VORDA_RESULT_SUCCESS ? Checksum(bytes) : 0);
        out += line;
    }
}

std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text) {
        // Characters outside ASCII all become '?', so comments that differ only in such characters
        // would give equal fingerprints. The comments used here are plain ASCII.
        narrow += c < 128 ? static_cast<char>(c) : '?';
    }
    return narrow;
}

// Opens a pyramid set read-write and rewrites one tile of its first plane.
int EditPyramidTile(const std::wstring& path)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    // Differs from the seed of the old pyramid (1), so each byte of the tile changes, by 2 * 57 =
    // 114 modulo 256.
    constexpr int kEditSeed = 3;
    // A 64 by 64 tile in the top-left corner of the 256 by 256 plane. Since it starts at 0,0, the
    // loop can use tile coordinates as plane coordinates.
    CMN_RECT tile{0, 0, kPyramidSide / 4, kPyramidSide / 4};
    std::vector<uint8_t> bytes;
    for (uint64_t y = 0; y < tile.height; ++y) {
        for (uint64_t x = 0; x < tile.width; ++x) {
            bytes.push_back(Pattern(kEditSeed, 0, x, y));
        }
    }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    AC_HIMAGE image = nullptr;
    AC_AXIS_INFO axes[] = {{AC_AT_Z, 0}};
    int result = Open(accessor.get(), path.c_str(), AC_OM_READ_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS) result = SetCloseMode(accessor.get(), file, 1);
    if (result == VORDA_RESULT_SUCCESS) result = GetGroup(accessor.get(), file, 0, &group);
    if (result == VORDA_RESULT_SUCCESS) result = GetArea(accessor.get(), group, 0, 0, &area);
    if (result == VORDA_RESULT_SUCCESS) result = GetImage(accessor.get(), area, kChannel, axes, 1, &image);
    if (result == VORDA_RESULT_SUCCESS) result = SetImageBody(accessor.get(), image, &tile, bytes.data(), bytes.size());
    if (image != nullptr) Keep(result, ReleaseImage(accessor.get(), image));
    if (area != nullptr) Keep(result, ReleaseArea(accessor.get(), area));
    if (group != nullptr) Keep(result, ReleaseGroup(accessor.get(), group));
    if (file != nullptr) Keep(result, Close(accessor.get(), file));
    return result;
}

// Opens a pyramid set read-write and sets only its macro image, which goes
// into the companion as the session closes.
int EditMacroImage(const std::wstring& path)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    std::string bytes(kMacroImageBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The values wrap at 256 and include zeros: index 73 gives 73 * 7 + 1 = 512, which is
        // stored as 0. The data therefore cannot be treated as a terminated string, and its length
        // has to travel with it.
        bytes[i] = static_cast<char>(i * 7 + 1);
    }
    AC_HFILE file = nullptr;
    int result = Open(accessor.get(), path.c_str(), AC_OM_READ_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS) result = SetCloseMode(accessor.get(), file, 1);
    if (result == VORDA_RESULT_SUCCESS) result = SetMacroImage(accessor.get(), file, bytes);
    // The image is written during this call, so its result decides whether the edit succeeded.
    if (file != nullptr) Keep(result, Close(accessor.get(), file));
    return result;
}

// The macro image of an open pyramid set: its size and checksum.
std::string MacroImageOf(VORDA_HANDLE accessor, AC_HFILE file)
{
    uint64_t size = 0;
    int result = GetCustomData(accessor, file, L"MacroImage", nullptr, nullptr, 0, &size);
    // The size is only meaningful with an answer of 0.
    std::vector<uint8_t> bytes(result == VORDA_RESULT_SUCCESS ? size : 0);
    // An image of size 0 skips the second call and is printed with the checksum of no bytes.
    if (!bytes.empty()) {
        result = GetCustomData(accessor, file, L"MacroImage", nullptr, bytes.data(), size, &size);
    }
    char line[64];
    std::snprintf(line, sizeof line, " macro %d:%zu:%08x", result, bytes.size(),
                  result == VORDA_RESULT_SUCCESS ? Checksum(bytes) : 0);
    return line;
}

// Plain and packed replacements keep the comment, so old and new differ in image size and pixels;
// pyramids differ in pixels alone.
int OldPlain(const std::wstring& path) { return WritePlain(path, 1, kOldComment); }
int NewPlain(const std::wstring& path) { return WritePlain(path, 2, kOldComment); }
int OldPyramid(const std::wstring& path) { return WritePyramid(path, 1); }
int NewPyramid(const std::wstring& path) { return WritePyramid(path, 2); }
// A file whose metadata an edit has already written, so that an edit of the
// same length rewrites a block of the very same size.
int OldEdited(const std::wstring& path)
{
    const int written = OldPlain(path);
    return written != VORDA_RESULT_SUCCESS ? written : EditComment(path, kOldComment);
}
int SameLengthEdit(const std::wstring& path) { return EditComment(path, kSameLengthComment); }
int ShorterEdit(const std::wstring& path) { return EditComment(path, kShorterComment); }
int LongerEdit(const std::wstring& path) { return EditComment(path, kLongerComment); }
int OldPacked(const std::wstring& path) { return WritePacked(path, 1); }
int NewPacked(const std::wstring& path) { return WritePacked(path, 2); }

// Each row gives the name, the file name, the step that makes the old set and the step that saves
// over it: "plain-over-pyramid" first writes a pyramid, then a plain set to the same path. Names
// go unquoted into a shell command, so they must hold no spaces, and the "edit-" prefix makes the
// kill-point test skip its check for leftover files. The row of nulls ends the table for loops
// that carry no count.
const SaveKind kKinds[] = {
    {"plain-over-plain", "s.nox", &OldPlain, &NewPlain},
    {"plain-over-pyramid", "s.nox", &OldPyramid, &NewPlain},
    {"pyramid-over-pyramid", "s.nox", &OldPyramid, &NewPyramid},
    {"pyramid-over-plain", "s.nox", &OldPlain, &NewPyramid},
    {"edit-same-length", "s.nox", &OldEdited, &SameLengthEdit},
    {"edit-shorter", "s.nox", &OldPlain, &ShorterEdit},
    {"edit-longer", "s.nox", &OldPlain, &LongerEdit},
    {"edit-pyramid-tile", "s.nox", &OldPyramid, &EditPyramidTile},
    {"edit-macro-image", "s.nox", &OldPyramid, &EditMacroImage},
    {"pnox-over-pnox", "s.pnox", &OldPacked, &NewPacked},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// Fetches one property of the area, sets a single value in it and releases it. With a request
// name, one key and text narrow the request, such as channelId with CH1; without one the request
// is empty. An error from setting the value outranks one from the release.
int SetOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, const wchar_t* requestName,
              const wchar_t* requestText, const wchar_t* name, AC_VALUE value)
{
    std::wstring text = requestText != nullptr ? requestText : L"";
    AC_PARAM_ELEMENT element{};
    element.pszKey = requestName;
    // Points into the local copy, so the request is valid only within this function.
    element.pValue = text.data();
    VORDA_PARAM request{};
    request.nSize = requestName != nullptr ? 1 : 0;
    request.pElements = requestName != nullptr ? &element : nullptr;
    AC_HPROPERTY property = nullptr;
    const int got = GetAreaProperty(accessor, area, key, &request, &property);
    if (got != VORDA_RESULT_SUCCESS) {
        return got;
    }
    const int set = SetPropertyValue(accessor, property, name, &value, 1);
    const int released = ReleaseProperty(accessor, property);
    return set != VORDA_RESULT_SUCCESS ? set : released;
}

int SetComment(VORDA_HANDLE accessor, AC_HAREA area, const std::wstring& comment)
{
    std::wstring text = comment;
    AC_VALUE value{};
    value.nType = AC_VT_STRING;
    // The value borrows this buffer, which lives until SetOnArea has set and released the
    // property.
    value.value.pszString = text.data();
    return SetOnArea(accessor, area, L"UserComment", nullptr, nullptr, L"comment", value);
}

// The two elements carry different kinds of data behind the same pointer field: the size as
// decimal wide text, such as "3000", and the image as raw bytes.
int SetMacroImage(VORDA_HANDLE accessor, AC_HFILE file, const std::string& bytes)
{
    std::wstring size = std::to_wstring(bytes.size());
    std::string buffer = bytes;
    AC_PARAM_ELEMENT elements[2] = {};
    elements[0].pszKey = L"macroImageSize";
    elements[0].pValue = size.data();
    elements[1].pszKey = L"macroImageBuffer";
    elements[1].pValue = buffer.data();
    VORDA_PARAM params{};
    params.nSize = 2;
    params.pElements = elements;
    return SetCustomData(accessor, file, L"MacroImage", &params);
}

int WritePlain(const std::wstring& path, int seed, const std::wstring& comment)
{
    return WriteSet(path, seed, false, comment);
}

int WritePyramid(const std::wstring& path, int seed) { return WriteSet(path, seed, true, kOldComment); }

int WritePacked(const std::wstring& path, int seed)
{
    // The member is written beside the archive and moves into it.
    const fs::path archive(path);
    // The seed is part of the name (member1.nox, member2.nox), so the new member does not
    // overwrite a file of the old one.
    const std::wstring member = (archive.parent_path() / ("member" + std::to_string(seed) + ".nox")).wstring();
    // Returns with the member closed and its accessor gone, so the archive below is given a
    // finished file.
    int result = WritePlain(member, seed, kOldComment);
    if (result != VORDA_RESULT_SUCCESS) {
        return result;
    }
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    result = Open(accessor.get(), path.c_str(), AC_OM_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS) {
        result = AddGroup(accessor.get(), file, member.c_str(), &group);
    }
    if (group != nullptr) Keep(result, ReleaseGroup(accessor.get(), group));
    if (file != nullptr) Keep(result, Close(accessor.get(), file));
    return result;
}

int EditComment(const std::wstring& path, const std::wstring& comment)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    int result = Open(accessor.get(), path.c_str(), AC_OM_READ_WRITE, &file);
    if (result == VORDA_RESULT_SUCCESS) result = GetGroup(accessor.get(), file, 0, &group);
    if (result == VORDA_RESULT_SUCCESS) result = GetArea(accessor.get(), group, 0, 0, &area);
    if (result == VORDA_RESULT_SUCCESS) result = SetComment(accessor.get(), area, comment);
    // Reached only once the comment has been set; a failed edit goes to Close without this mode.
    if (result == VORDA_RESULT_SUCCESS) result = SetCloseMode(accessor.get(), file, 1);
    if (area != nullptr) Keep(result, ReleaseArea(accessor.get(), area));
    if (group != nullptr) Keep(result, ReleaseGroup(accessor.get(), group));
    if (file != nullptr) Keep(result, Close(accessor.get(), file));
    return result;
}

int OpenAndClose(const std::wstring& path)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return VORDA_RESULT_FAILURE;
    }
    AC_HFILE file = nullptr;
    const int result = Open(accessor.get(), path.c_str(), AC_OM_READ, &file);
    if (result != VORDA_RESULT_SUCCESS) {
        return result;
    }
    return Close(accessor.get(), file);
}

// The text has the form "levels R:N", then size, comment and plane checksums for each level, and a
// macro image part for pyramids. A set that cannot be opened still gives a usable string, such as
// "open" and the result code, which equals no complete set.
std::string Fingerprint(const std::wstring& path)
{
    const Accessor accessor(path);
    if (accessor.failed()) {
        return "accessor";
    }
    AC_HFILE file = nullptr;
    int result = Open(accessor.get(), path.c_str(), AC_OM_READ, &file);
    if (result != VORDA_RESULT_SUCCESS) {
        return "open " + std::to_string(result);
    }
    std::string out;
    AC_HGROUP group = nullptr;
    int levels = 0;
    result = GetGroup(accessor.get(), file, 0, &group);
    if (result == VORDA_RESULT_SUCCESS) result = GetNumOfLevels(accessor.get(), group, &levels);
    out += "levels " + std::to_string(result) + ":" + std::to_string(levels);
    // A set that reports 0 levels still has one area, read as level 0, so the loop runs at least
    // once.
    for (int level = 0; result == VORDA_RESULT_SUCCESS && level < std::max(levels, 1); ++level) {
        AC_HAREA area = nullptr;
        CMN_RECT rect{};
        int got = GetArea(accessor.get(), group, level, 0, &area);
        if (got == VORDA_RESULT_SUCCESS && levels > 0) {
            got = GetLevelImageSize(accessor.get(), group, level, &rect);
        }
        if (got != VORDA_RESULT_SUCCESS) {
            out += " area " + std::to_string(got);
            if (area != nullptr) ReleaseArea(accessor.get(), area);
            break;
        }
        const std::wstring size = ReadText(accessor.get(), area, L"ImageSize", L"size");
        out += " size " + Narrow(size) + " comment " + Narrow(ReadText(accessor.get(), area, L"UserComment", L"comment"));
        // Pyramid levels differ in size, so the side comes from the level itself. Otherwise it is
        // parsed from the size text: "24x24" gives 24, and "?" or an empty text gives 0. Images
        // are taken to be square.
        const uint64_t side = levels > 0 ? rect.width : static_cast<uint64_t>(std::wcstol(size.c_str(), nullptr, 10));
        AddFrames(accessor.get(), area, side, out);
        ReleaseArea(accessor.get(), area);
    }
    if (group != nullptr) ReleaseGroup(accessor.get(), group);
    if (levels > 0) {
        out += MacroImageOf(accessor.get(), file);
    }
    Close(accessor.get(), file);
    return out;
}

const SaveKind* SaveKinds() { return kKinds; }

const SaveKind* FindSaveKind(const std::string& name)
{
    // The test on the null name has to come before the comparison, since a string cannot be
    // compared with a null pointer. Names match exactly, and an unknown one gives null.
    for (const SaveKind* kind = kKinds; kind->name != nullptr; ++kind) {
        if (name == kind->name) {
            return kind;
        }
    }
    return nullptr;
}

}  // namespace vordal::test::saves
