// _AC_SetLUT: the look-up table of one channel from three colour arrays. In
// write mode it goes into the area's model; on a read-write area the LUT
// update rule rewrites the channel's LUT XML, which is spliced back into the
// stored LUT section.
#include <cwchar>
#include <memory>
#include <string>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/LutEdit.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr wchar_t kUpdateAction[] = L"Update";
constexpr wchar_t kLutKey[] = L"LUTInfo";
constexpr wchar_t kReferenceLutKey[] = L"ReferenceLUTInfo";
constexpr wchar_t kChannelIdParameter[] = L"channelId";
constexpr wchar_t kPlaneName[] = L"planeName";
constexpr wchar_t kDataPlane[] = L"data";
constexpr wchar_t kPropertyName[] = L"propertyName";
constexpr wchar_t kLutProperty[] = L"lut";
// Size of the length word that stands directly before each entry's XML; place.xmlLengthOffset
// points at this word and not at the XML.
constexpr size_t kLengthBytes = 4;

// The table text of a read-write edit: none for no entries.
AC_Result TableText(const int* red, const int* green, const int* blue, int count, std::string& text)
{
    // Zero entries give an empty text without calling CreateLutTableDataString, so the rule
    // receives an empty string as its value.
    if (count == 0) {
        text.clear();
        return AC_RESULT_SUCCESS;
    }
    const std::unique_ptr<char[]> table(CreateLutTableDataString(red, green, blue, count));
    if (!table) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    text = table.get();
    return AC_RESULT_SUCCESS;
}

// The place of the channel's entry in the stored section of type, the
// channel's entry added first when the image LUT section lacks it.
AC_Result FindOrAddEntry(tagAREA_HANDLE* area, NOXL_SectionType section, const std::wstring& channelId,
                         const int* red, const int* green, const int* blue, int count, LutEntryPlace& place)
{
    CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    // Asks for body and size anew on each call, because the second search has to see the section
    // as AddLutChannel left it. place is filled through the captured reference.
    const auto search = [&] {
        return FindLutEntry(sections->GetSectionBody(section), static_cast<size_t>(sections->GetSectionSize(section)),
                            channelId.c_str(), place);
    };
    LutEntrySearch found = search();
    if (found == LutEntrySearch::kMissing) {
        // An added entry goes to the image LUT section: a reference channel
        // would still have none.
        if (IsReferenceChannel(channelId)) {
            return AC_RESULT_NO_LUT;
        }
        // The new entry is created with the same colour arrays. The caller still runs the update
        // rule over it afterwards, so added and existing entries take the same path.
        if (const AC_Result added = AddLutChannel(area, channelId.c_str(), red, green, blue, count);
            added != AC_RESULT_SUCCESS) {
            return added;
        }
        found = search();
    }
    // A section that is cut short is reported as corrupt and never gets an entry added, since only
    // kMissing leads to the branch above. An entry still missing after the addition ends as
    // AC_RESULT_NO_LUT.
    switch (found) {
    case LutEntrySearch::kFound: return AC_RESULT_SUCCESS;
    case LutEntrySearch::kCutShort: return AC_RESULT_FILE_CORRUPT;
    case LutEntrySearch::kMissing: break;
    }
    return AC_RESULT_NO_LUT;
}

// Edits the stored section in four steps: find the rule and its section, locate the channel's
// entry, run the rule over that entry's XML alone, and splice the output back. The section's data
// is replaced only in the last step, but an entry added by FindOrAddEntry stays even if a later
// step fails.
AC_Result SetStoredLut(tagAREA_HANDLE* area, const std::wstring& channelId, const int* red, const int* green,
                       const int* blue, int count)
{
    const wchar_t* key = LutKeyOfChannel(channelId);
    NOXL_SectionType section = NOXL_SECTION_INVALID;
    // The call yields two things: the rule text, owned here, and through section the type of the
    // section that the key belongs to. Both are needed, so lacking either one counts as an unknown
    // property.
    const std::unique_ptr<char[]> rule(AC_GetXSLTResource(area, key, kUpdateAction, section));
    if (!rule || section == NOXL_SECTION_INVALID) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    if (sections == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    if (sections->GetSectionBody(section) == nullptr) {
        return AC_RESULT_NO_SECTION;
    }
    LutEntryPlace place;
    if (const AC_Result found = FindOrAddEntry(area, section, channelId, red, green, blue, count, place);
        found != AC_RESULT_SUCCESS) {
        return found;
    }
    // Body and size are fetched after FindOrAddEntry because adding an entry can change the
    // section. The offsets in place belong to this body and must not be used with an earlier
    // pointer.
    const unsigned char* body = sections->GetSectionBody(section);
    const int size = sections->GetSectionSize(section);
    // Copies the XML out, since it has no terminator in the section. With xmlLengthOffset 20 and
    // xmlLength 300, the length word takes bytes 20 to 23 and the XML bytes 24 to 323.
    const std::string lutXml(reinterpret_cast<const char*>(body) + place.xmlLengthOffset + kLengthBytes,
                             place.xmlLength);

    std::string table;
    if (const AC_Result made = TableText(red, green, blue, count, table); made != AC_RESULT_SUCCESS) {
        return made;
    }
    // value only points into this string and request only points to value, so both must stay alive
    // and unchanged until TransformXml has returned.
    const std::wstring wideTable = Utf8ToUtf16(table);
    AC_VALUE value{};
    value.nType = AC_VT_STRING;
    value.value.pszString = wideTable.c_str();
    tagImagePropertyAdditionalInfo request;
    // These two entries tell the rule what the single value is: the "lut" property of the "data"
    // plane.
    request.mPropertyAdditionalInfoMap[kPlaneName] = kDataPlane;
    request.mPropertyAdditionalInfoMap[kPropertyName] = kLutProperty;
    request.pPropertyValues = &value;
    request.nNumOfPropertyValues = 1;

    // Xalan builds on Xerces, so the Xerces platform has to be initialised first; keep this order.
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    std::string output;
    if (const AC_Result ran = TransformXml(kUpdateAction, lutXml.c_str(), area, key, request, rule.get(), output);
        ran != AC_RESULT_SUCCESS) {
        return ran;
    }
    int newSize = 0;
    // The splice is a separate allocation, so body stays readable while it is copied. For a
    // section of 1000 bytes, replacing 300 bytes of XML by 320 gives a newSize of 1020.
    unsigned char* spliced = AC_UpdateLutSection(body, size, channelId.c_str(), output.data(),
                                                 static_cast<int>(output.size()), newSize);
    if (spliced == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;  // the entry was found above: only memory can fail
    }
    // The new array is handed to the section and not freed here. body and place describe the old
    // data and must not be used after this call.
    sections->UpdateSectionData(section, spliced, newSize);
    return AC_RESULT_SUCCESS;
}

}  // namespace

const wchar_t* LutKeyOfChannel(const std::wstring& channelId)
{
    return IsReferenceChannel(channelId) ? kReferenceLutKey : kLutKey;
}

std::wstring StoredEditKey(const tagAREA_PROPERTY_HANDLE& handle)
{
    const auto& request = handle.request_info.mPropertyAdditionalInfoMap;
    const auto channel = request.find(kChannelIdParameter);
    // Only a "LUTInfo" handle whose request names a channel is redirected. For example, channelId
    // "2_ref" turns "LUTInfo" into "ReferenceLUTInfo", while channelId "2" leaves it as it is.
    if (handle.strkey != kLutKey || channel == request.end()) {
        return handle.strkey;
    }
    return LutKeyOfChannel(channel->second);
}

AC_Result SetLutForWriteMode(tagAREA_HANDLE* area, const wchar_t* channelId, const std::string& table)
{
    // The id is passed on whole, including a "_ref" ending, because that ending is what selects
    // the record of the reference image.
    EditModel(area).GetLut(Utf16ToUtf8(channelId)).data = table;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_SetLUT(AC_HAREA hArea, const wchar_t* channelId, int* pRed, int* pGreen, int* pBlue, int length)
{
    if (hArea == nullptr || channelId == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    // A negative count names no table; it is not taken as an empty one.
    if (pRed == nullptr || pGreen == nullptr || pBlue == nullptr || length < 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // This happens before either path is taken, so the cache is dropped even when the edit then
    // fails; the next read only has to build it again.
    area->map_lut_cache.clear();  // the next LUT read is made from the new table
    if (IsWriteMode(area)) {
        // Unlike TableText, this path calls CreateLutTableDataString for a length of 0 too. A null
        // result is treated as lack of memory in both places.
        const std::unique_ptr<char[]> table(CreateLutTableDataString(pRed, pGreen, pBlue, length));
        if (!table) {
            NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
            return AC_RESULT_ALLOCATION_FAILED;
        }
        return SetLutForWriteMode(area, channelId, table.get());
    }
    return SetStoredLut(area, channelId, pRed, pGreen, pBlue, length);
}
