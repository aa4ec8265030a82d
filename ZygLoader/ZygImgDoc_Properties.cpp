// The document's properties, from the image collection's document property
// set and the old document properties. Absent values give the empty text.
#include <string>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

// Answers the document's descriptive properties by looking them up in the tag tree at each call,
// with nothing cached here. Most go through DocPropSet, while the persistent ID comes from the old
// document properties and the format version from the image collection itself. Text properties
// return pointers into the tree's arrays or to a constant empty text, so callers must not free
// them, and times and numbers are built as new strings. An absent step on the way gives the empty
// text, except in FileFormatVersion, which asserts.
constexpr const wchar_t* kEmpty = L"";
constexpr uint32_t kVersionElements = 2;

// The characters of a text field (its NUL inside the array), or "".
const wchar_t* TextOf(CArrayStartAndSize<wchar_t>* text)
{
    if (text == nullptr) {
        return kEmpty;
    }
    // Must run before the pointer is given out, since callers receive no length and read up to the
    // NUL.
    CheckLen(*text);
    return text->Arr;
}

std::wstring TimeOf(const int64_t* seconds)
{
    // Only a missing field gives the empty text. A stored 0 is a time like any other and is
    // formatted.
    return seconds != nullptr ? ToWide(ToUtcW3CTimeString(*seconds)) : std::wstring();
}

}  // namespace

CZygMetaDataForImgDocPropSet* CZygImgDoc::DocPropSet()
{
    // Each step may be absent, and a null is passed on to the end, so callers need to test only
    // the result.
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    CZygMetaDataForImgCollProps* props = coll != nullptr ? coll->ImgCollProps() : nullptr;
    return props != nullptr ? props->ImgDocPropSet() : nullptr;
}

std::wstring CZygImgDoc::FileFormatVersion()
{
    CZygMetaDataForImgColl* coll = MetaData().ImgColl();
    VORDAL_ASSERT(coll != nullptr);
    CArrayStartAndSize<unsigned int>* version = coll->ZYGVersionNumber();
    VORDAL_ASSERT(version != nullptr && version->Size == kVersionElements && version->Arr[0] != 0);
    // The elements 2 and 45 give "2 build 45". The first may not be 0, the second may.
    return std::to_wstring(version->Arr[0]) + L" build " + std::to_wstring(version->Arr[1]);
}

const wchar_t* CZygImgDoc::DocPersistentID()
{
    CZygMetaDataForOldDocProperties* old = MetaData().OldDocProperties();
    return old != nullptr ? TextOf(old->DocPersistentId()) : kEmpty;
}

// The container has no source for these.
const wchar_t* CZygImgDoc::Name() { return kEmpty; }
const wchar_t* CZygImgDoc::AuthorCompany() { return kEmpty; }
std::vector<CUserDefinedImgDocProperty>* CZygImgDoc::UserDefinedProperties() { return nullptr; }
// Returning true with the map untouched means that having no slide properties is not an error.
bool CZygImgDoc::SlideProperties_init(StringMap&) { return true; }

const wchar_t* CZygImgDoc::Description()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TextOf(set->docNote()) : kEmpty;
}

std::wstring CZygImgDoc::CreationTime()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TimeOf(set->docTime()) : std::wstring();
}

const wchar_t* CZygImgDoc::Author()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TextOf(set->docAuthor()) : kEmpty;
}

const wchar_t* CZygImgDoc::CreatorSoftwareName()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TextOf(set->docCreatorName()) : kEmpty;
}

std::wstring CZygImgDoc::CreatorSoftwareVersion()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    if (set == nullptr) {
        return std::wstring();
    }
    std::wstring text;
    // The order of this list is the order in the text: major, minor, sub.
    for (const int32_t* part : {set->docCreatorMajorVersion(), set->docCreatorMinorVersion(),
                                set->docCreatorSubVersion()}) {
        // The text is empty only before the first part, as even a part of 0 adds a digit. A dot
        // therefore stands between parts and never in front.
        if (!text.empty()) {
            text += L".";
        }
        // In strict mode one missing part discards the whole version, including parts already
        // added.
        if (part == nullptr && StrictMode()) {
            return std::wstring();
        }
        // Outside strict mode a missing part counts as 0: 3, none and 1 give "3.0.1", and a set
        // with no parts at all gives "0.0.0".
        text += std::to_wstring(part != nullptr ? *part : 0);
    }
    return text;
}

std::wstring CZygImgDoc::CreatorSoftwareBuildNumber()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    // Unlike the version parts, a missing build number gives the empty text in either mode.
    const int32_t* build = set != nullptr ? set->docCreatorBuildNumber() : nullptr;
    return build != nullptr ? std::to_wstring(*build) : std::wstring();
}

const wchar_t* CZygImgDoc::CreatorHardwareName()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TextOf(set->docProductName()) : kEmpty;
}

// Given only beside the product's name.
const wchar_t* CZygImgDoc::CreatorHardwareVersion()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    // A stored version without a product name is withheld, as it would not say which product it
    // belongs to.
    if (set == nullptr || set->docProductName() == nullptr) {
        return kEmpty;
    }
    return TextOf(set->docProductVersion());
}

std::wstring CZygImgDoc::UpdateDateTime()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TimeOf(set->docLastSavedTime()) : std::wstring();
}

const wchar_t* CZygImgDoc::FamilyId()
{
    CZygMetaDataForImgDocPropSet* set = DocPropSet();
    return set != nullptr ? TextOf(set->docFamilyId()) : kEmpty;
}
