#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/FileHelpers.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/IniText.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kLineEnd = L'\n';
constexpr wchar_t kSectionOpen = L'[';
constexpr wchar_t kSectionClose = L']';
constexpr wchar_t kCommentStart = L';';
constexpr wchar_t kKeyValueSeparator = L'=';
// First read of a section by the string reader; a longer section is read
// again into a buffer of exactly its size.
constexpr unsigned int kSectionWorkChars = 1000;
// The integer reader's value buffer and the default that marks "no value".
constexpr unsigned int kIntTextChars = 50;
constexpr wchar_t kAbsentValue[] = L"absent";
// A value's length plus its terminator must stay below this.
constexpr size_t kMaxResultChars = 2147483646;

// Blanks skipped before a line's first character and after a header's "]".
bool IsLineBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; }

// The file's text with a closing line end, so the last line needs none;
// nothing when no regular file is at the path.
std::optional<std::wstring> ReadIniText(const wchar_t* fileName)
{
    const std::string path = Utf16ToUtf8(fileName);
    if (!FileExists(path)) {
        return std::nullopt;
    }
    std::wstring text = ReadUtf16EncodedFile(path);
    text.push_back(kLineEnd);
    return text;
}

// Every section name of the text, in file order; INVALID_PARAM on a
// malformed header.
PAL_Result ListSectionNames(const std::wstring& text, std::vector<std::wstring>& names)
{
    bool mayBeHeader = true;
    bool inName = false;
    bool afterClose = false;
    std::wstring name;
    for (const wchar_t c : text) {
        if (c == kLineEnd) {
            if (inName) {
                VLOG("Parse error - incomplete section name");
                return PAL_RESULT_INVALID_PARAM;
            }
            if (afterClose) {
                VORDAL_ASSERT(!name.empty());
                names.push_back(name);
                name.clear();
                afterClose = false;
            }
            mayBeHeader = true;
        } else if (inName) {
            if (c == kSectionClose) {
                inName = false;
                afterClose = true;
            } else {
                name.push_back(c);
            }
        } else if (afterClose) {
            if (!IsLineBlank(c)) {
                VLOG("Parse error - Unexpected character after section name end");
                return PAL_RESULT_INVALID_PARAM;
            }
        } else if (mayBeHeader) {
            if (c == kSectionOpen) {
                inName = true;
            } else if (!IsLineBlank(c)) {
                mayBeHeader = false;
            }
        }
    }
    return PAL_RESULT_SUCCESS;
}

// The non-blank lines of the first section named secName, trimmed, in file
// order. Malformed headers are looked for only until that section is found.
// INVALID_PARAM when the section is missing or a header before it is bad.
PAL_Result CollectSectionLines(const std::wstring& text, const std::wstring& secName,
                               std::vector<std::wstring>& lines)
{
    bool inName = false;
    bool afterClose = false;
    bool found = false;
    bool lineStarted = false;
    bool inComment = false;
    std::wstring name;
    std::wstring line;
    for (const wchar_t c : text) {
        if (c == kLineEnd) {
            if (inComment) {
                inComment = false;
            } else if (found) {
                const std::wstring trimmed = TrimWhiteSpace(line);
                if (!trimmed.empty()) {
                    if (trimmed[0] == kSectionOpen) {
                        break;
                    }
                    lines.push_back(trimmed);
                }
            } else {
                if (inName) {
                    VLOG("Parser error - unterminated section name");
                    return PAL_RESULT_INVALID_PARAM;
                }
                if (afterClose) {
                    found = name == secName;
                    name.clear();
                }
            }
            inName = afterClose = lineStarted = false;
            line.clear();
        } else if (inComment) {
            // Comment text is skipped.
        } else if (!lineStarted) {
            if (IsLineBlank(c)) {
                continue;
            }
            lineStarted = true;
            if (c == kCommentStart) {
                inComment = true;
            } else if (c == kSectionOpen) {
                if (found) {
                    break;
                }
                inName = true;
            } else {
                line.push_back(c);
            }
        } else if (inName) {
            if (c == kSectionClose) {
                inName = false;
                afterClose = true;
            } else {
                name.push_back(c);
            }
        } else if (afterClose) {
            if (!IsLineBlank(c)) {
                VLOG("Invalid character after end of section name");
                return PAL_RESULT_INVALID_PARAM;
            }
        } else {
            line.push_back(c);
        }
    }
    return found ? PAL_RESULT_SUCCESS : PAL_RESULT_INVALID_PARAM;
}

// "key=value" from a key line, both trimmed, split at the first "=". A line
// without "=" inside the section being read is a broken file.
std::wstring RebuildEntry(const std::wstring& line)
{
    const size_t separator = line.find(kKeyValueSeparator);
    if (separator == std::wstring::npos) {
        VORDAL_ASSERT_FAIL();
    }
    return TrimWhiteSpace(line.substr(0, separator)) + kKeyValueSeparator +
           TrimWhiteSpace(line.substr(separator + 1));
}

// Reports text's size with its terminator and copies both when they fit.
PAL_Result DeliverText(const std::wstring& text, wchar_t* result, unsigned int resultSize, unsigned int* size)
{
    const unsigned int needed = static_cast<unsigned int>(text.size()) + 1;
    *size = needed;
    if (needed > resultSize) {
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    wmemcpy(result, text.c_str(), needed);
    return PAL_RESULT_SUCCESS;
}

// The default of the string reader; without one an empty result of size 0.
PAL_Result DeliverDefault(const wchar_t* defaultValue, wchar_t* result, unsigned int resultSize, unsigned int* size)
{
    if (defaultValue == nullptr) {
        result[0] = L'\0';
        *size = 0;
        return PAL_RESULT_SUCCESS;
    }
    const std::wstring value = defaultValue;
    if (value.size() + 1 > kMaxResultChars) {
        VLOG("defaultValue tooo long!");
        return PAL_RESULT_INVALID_PARAM;
    }
    return DeliverText(value, result, resultSize, size);
}

// The section's entries as the section reader lays them out, read through a
// first buffer and, when that is short, once more at exactly the size needed.
// Empty when the file is missing; nothing on a failed read.
std::optional<std::vector<wchar_t>> ReadSectionEntries(const wchar_t* secName, const wchar_t* fileName,
                                                       PAL_Result& readResult)
{
    std::vector<wchar_t> entries(kSectionWorkChars);
    unsigned int size = 0;
    readResult = PAL_GetPrivateProfileSection(secName, entries.data(), kSectionWorkChars, fileName, &size);
    if (readResult == PAL_RESULT_INSUFFICIENT_BUFFER) {
        const unsigned int needed = size;
        entries.assign(needed, L'\0');
        readResult = PAL_GetPrivateProfileSection(secName, entries.data(), needed, fileName, &size);
        VORDAL_ASSERT(readResult == PAL_RESULT_SUCCESS && size == needed);
    }
    if (readResult != PAL_RESULT_SUCCESS) {
        return std::nullopt;
    }
    // Size 0 means the file is not there: an empty section.
    entries.resize(size);
    return entries;
}

}  // namespace

PAL_Result PAL_GetPrivateProfileSectionNames(wchar_t* dst, unsigned int dstSize, const wchar_t* fileName,
                                             unsigned int* dstSizeFilledOrNeeded)
{
    if (fileName == nullptr || dst == nullptr || dstSize == 0 || dstSizeFilledOrNeeded == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    const std::optional<std::wstring> text = ReadIniText(fileName);
    if (!text) {
        *dstSizeFilledOrNeeded = 0;
        return PAL_RESULT_SUCCESS;
    }
    std::vector<std::wstring> names;
    const PAL_Result parsed = ListSectionNames(*text, names);
    if (parsed != PAL_RESULT_SUCCESS) {
        return parsed;
    }
    std::wstring list;
    for (const std::wstring& name : names) {
        list += name;
        list.push_back(L'\0');
    }
    // The terminator DeliverText adds is the list's closing NUL.
    return DeliverText(list, dst, dstSize, dstSizeFilledOrNeeded);
}

PAL_Result PAL_GetPrivateProfileSection(const wchar_t* secName, wchar_t* dst, unsigned int dstSize,
                                        const wchar_t* fileName, unsigned int* destSizeFilledOrNeeded)
{
    if (secName == nullptr || dst == nullptr || fileName == nullptr || dstSize == 0 ||
        destSizeFilledOrNeeded == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    *destSizeFilledOrNeeded = 0;
    const std::optional<std::wstring> text = ReadIniText(fileName);
    if (!text) {
        return PAL_RESULT_SUCCESS;
    }
    std::vector<std::wstring> lines;
    const PAL_Result collected = CollectSectionLines(*text, secName, lines);
    if (collected != PAL_RESULT_SUCCESS) {
        return collected;
    }
    // Whole entries are copied while they fit; the running size only grows,
    // so copying stops at the first entry that does not.
    size_t size = 0;
    for (const std::wstring& line : lines) {
        const std::wstring entry = RebuildEntry(line);
        const size_t offset = size;
        size += entry.size() + 1;
        if (size <= dstSize) {
            wmemcpy(dst + offset, entry.c_str(), entry.size() + 1);
        }
    }
    ++size;
    *destSizeFilledOrNeeded = static_cast<unsigned int>(size);
    if (size > dstSize) {
        return PAL_RESULT_INSUFFICIENT_BUFFER;
    }
    dst[size - 1] = L'\0';
    return PAL_RESULT_SUCCESS;
}

PAL_Result PAL_GetPrivateProfileString(const wchar_t* secName, const wchar_t* key, const wchar_t* defaultValue,
                                       wchar_t* result, unsigned int resultSize, const wchar_t* fileName,
                                       unsigned int* resultSizeFilledOrNeeded)
{
    if (secName == nullptr || key == nullptr || fileName == nullptr || result == nullptr || resultSize == 0 ||
        resultSizeFilledOrNeeded == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    PAL_Result readResult = PAL_RESULT_SUCCESS;
    const std::optional<std::vector<wchar_t>> entries = ReadSectionEntries(secName, fileName, readResult);
    if (!entries) {
        DeliverDefault(defaultValue, result, resultSize, resultSizeFilledOrNeeded);
        return readResult;
    }
    // Entries are "key=value" NUL ..., closed by an empty entry.
    const wchar_t* const end = entries->data() + entries->size();
    for (const wchar_t* entry = entries->data(); entry < end && *entry != L'\0';) {
        const std::wstring text(entry);
        entry += text.size() + 1;
        const size_t separator = text.find(kKeyValueSeparator);
        if (separator == std::wstring::npos || TrimWhiteSpace(text.substr(0, separator)) != key) {
            continue;
        }
        const std::wstring value = TrimWhiteSpace(text.substr(separator + 1));
        if (value.size() + 1 > kMaxResultChars) {
            VLOG("Value tooo long!");
            return PAL_RESULT_INVALID_PARAM;
        }
        return DeliverText(value, result, resultSize, resultSizeFilledOrNeeded);
    }
    return DeliverDefault(defaultValue, result, resultSize, resultSizeFilledOrNeeded);
}

PAL_Result PAL_GetPrivateProfileInt(const wchar_t* secName, const wchar_t* key, int defaultValue,
                                    const wchar_t* fileName, int* result)
{
    if (result == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    wchar_t text[kIntTextChars] = {};
    unsigned int size = 0;
    const PAL_Result read =
        PAL_GetPrivateProfileString(secName, key, kAbsentValue, text, kIntTextChars, fileName, &size);
    if (read != PAL_RESULT_SUCCESS) {
        return read;
    }
    const std::wstring value = text;
    if (value == kAbsentValue) {
        *result = defaultValue;
        return PAL_RESULT_SUCCESS;
    }
    // Any base is parsed, but only the plain decimal text of an int survives
    // the comparison with the printed number below.
    const long long number = wcstoll(value.c_str(), nullptr, 0);
    if (number > INT32_MAX) {
        VORDAL_ASSERT_FAIL();
    }
    *result = static_cast<int>(number);
    if (std::to_wstring(*result) != value) {
        VORDAL_ASSERT_FAIL();
    }
    return PAL_RESULT_SUCCESS;
}
