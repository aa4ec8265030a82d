#pragma once
// The image-set meta info of a unit the accessor writes: built from the
// area's metadata model and its location bookkeeping, refreshed before the
// unit is finished, with the section versions this system stamps.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXLoader/SectionTypes.h"

class CImageSetMetaInfo;

using IndexEntries = std::vector<std::pair<std::wstring, int32_t>>;

// The order in which a new meta info gets its sections.
const std::vector<int>& SectionBuildOrder();

// A new meta info with the fourteen section types 0 to 13, owned by the
// caller; fills the area's image definitions of the main and reference
// channels first.
CImageSetMetaInfo* CreateImageSetMetaInfo(tagAREA_HANDLE* area);
// Adds the section of a type (above 13 is an internal assertion).
void SetSection(int type, tagAREA_HANDLE* area, CNOXXmlGenerator& generator, CImageSetMetaInfo& metaInfo);
// Adds an empty list section: table version, 0.0.0.0, four zero bytes.
void InitSentionInfo(int type, CImageSetMetaInfo& metaInfo);

// Replaces the location sections 5, 6, 7, 8, 11 and 12 from the area's maps.
void UpdateImageSetMetaInfo(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoFrameLocation(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoFrameFragmentLocation(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoFrameFragmentPerChannel(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoFrameContaiinedFileUnit(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoReferenceImageLocation(tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoReferenceFragmentsPerChannel(tagAREA_HANDLE* area);
// A name/value list body from the entries replaces the section's body; an
// empty list leaves the section as it is.
void UpdateImageSetMetaInfoFrameIndexAndIndexSection(int type, const IndexEntries& entries, tagAREA_HANDLE* area);
void UpdateImageSetMetaInfoFrameIndexAndIndexSection(int type, const std::map<std::wstring, int32_t>& entries,
                                                     CImageSetMetaInfo& metaInfo);
void UpdateImageSetMetaInfoFrameIndexAndIndexSectionVector(int type, const IndexEntries& entries,
                                                           tagAREA_HANDLE* area);

// The number after the first occurrence of letter in key; 0 without one.
int32_t GetIndexNum(wchar_t letter, const std::wstring& key);
int32_t GetLambdaNum(const std::wstring& key);
int32_t GetZStackNum(const std::wstring& key);
int32_t GetTimeLapseNum(const std::wstring& key);
// Time, then Z, then lambda, ascending.
bool CompareIndexLocation(const std::pair<std::wstring, int32_t>& a, const std::pair<std::wstring, int32_t>& b);
// The map in name order, sorted by position when the reference key has two
// or more axis numbers above 0.
void SortIndexLocation(const std::wstring& referenceKey, const std::map<std::wstring, int32_t>& entries,
                       IndexEntries& out);

// The key with its last two "_" parts made "0_1".
std::wstring GetFrameIndex_0_1(const std::wstring& key);
// The version frame-properties texts are required in when they are copied.
inline constexpr CMN_VERSION_INFO kRequiredFrameVersion = {{2, 1}, {1, 1}};
// Raises the versions of a copied frame-properties section to at least
// required (which must be kRequiredFrameVersion), part by part.
void GetWriteSectionVersion(const CMN_VERSION_INFO& required, CMN_VERSION_INFO& first, CMN_VERSION_INFO& second);
