/*
 * Hands out compiled stylesheets from one cache shared by all threads. A lookup that misses reads
 * the text, compiles it and keeps the result under a key made of its source and its name or path.
 * The cache's mutex is held throughout, so two threads asking for the same new sheet compile it
 * once.
 */
#include "DataConverter/XMLConverter/ConversionSheets.h"

#include <map>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace vordal::cvt {

namespace {

// The prefixes keep an embedded name and an equal file path from sharing an entry.
constexpr wchar_t kEmbeddedKey[] = L"embedded:";
constexpr wchar_t kFileKey[] = L"file:";

struct SheetCache {
    CMyMutex mutex;  // held over every reading and compilation
    std::map<std::wstring, SheetPtr> byKey;
};

SheetCache g_Sheets;

// Reads a stylesheet through one of the two two-phase readers.
template <typename Read>
bool ReadSheet(Read read, std::string& sheet)
{
    unsigned int size = 0;
    if (read(nullptr, 0, &size) != PAL_RESULT_SUCCESS) {
        return false;
    }
    // The extra byte keeps the buffer from being empty when the size is 0; it is not copied into
    // the sheet.
    std::vector<BYTE> bytes(static_cast<size_t>(size) + 1, 0);
    if (read(bytes.data(), size, &size) != PAL_RESULT_SUCCESS) {
        return false;
    }
    sheet.assign(reinterpret_cast<const char*>(bytes.data()), size);
    return true;
}

// Compiles text and keeps it under key; the caller holds the cache's mutex.
SheetStatus CompileAndKeep(const std::wstring& key, std::string text, const FileStamp& stamp, SheetPtr& sheet)
{
    auto compiled = std::make_shared<ConversionSheet>();
    std::string error;
    compiled->owner = xml::CompileStylesheet(text, compiled->compiled, error);
    // A failure is not kept: an older entry under the key stays, and the next request compiles
    // again.
    if (!compiled->owner) {
        VLOG("%s", error.c_str());
        return SheetStatus::Broken;
    }
    compiled->stamp = stamp;
    compiled->text = std::move(text);
    // Must precede the move below, which leaves compiled null.
    sheet = compiled;
    g_Sheets.byKey[key] = std::move(compiled);
    return SheetStatus::Ready;
}

}  // namespace

SheetStatus EmbeddedSheet(const std::wstring& name, SheetPtr& sheet)
{
    const std::wstring key = kEmbeddedKey + name;
    CLock lock(g_Sheets.mutex);
    // Embedded entries are found by key alone; no stamp is compared.
    if (const auto found = g_Sheets.byKey.find(key); found != g_Sheets.byKey.end()) {
        sheet = found->second;
        return SheetStatus::Ready;
    }
    std::string text;
    const bool read = ReadSheet(
        [&](BYTE* buffer, unsigned int size, unsigned int* needed) {
            return PAL_GetResource(PAL_GetCurrentModule(), name.c_str(), buffer, size, needed);
        },
        text);
    if (!read) {
        return SheetStatus::NotEmbedded;
    }
    return CompileAndKeep(key, std::move(text), FileStamp(), sheet);
}

SheetStatus FileSheet(const std::wstring& path, const FileStamp& stamp, SheetPtr& sheet)
{
    const std::wstring key = kFileKey + path;
    CLock lock(g_Sheets.mutex);
    const auto found = g_Sheets.byKey.find(key);
    // An unsettled stored stamp fails this test even when size and time agree, so the file is read
    // again and its text decides.
    if (found != g_Sheets.byKey.end() && found->second->stamp.StillDescribes(stamp)) {
        sheet = found->second;
        return SheetStatus::Ready;
    }
    std::string text;
    const bool read = ReadSheet(
        [&](BYTE* buffer, unsigned int size, unsigned int* needed) {
            return PAL_GetResourceFile(path.c_str(), buffer, size, needed);
        },
        text);
    if (!read) {
        return SheetStatus::Unreadable;
    }
    if (found != g_Sheets.byKey.end() && found->second->text == text) {
        // Unchanged: the compiled form stays, the new stamp may have settled.
        auto same = std::make_shared<ConversionSheet>(*found->second);
        same->stamp = stamp;
        sheet = same;
        found->second = std::move(same);
        return SheetStatus::Ready;
    }
    return CompileAndKeep(key, std::move(text), stamp, sheet);
}

void ForgetConversionSheets()
{
    CLock lock(g_Sheets.mutex);
    g_Sheets.byKey.clear();
}

}  // namespace vordal::cvt
