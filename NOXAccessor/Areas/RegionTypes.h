#pragma once
// The types of every imaging region of an image-properties document in one
// walk over it, as the region rule ("ImagingROIInfo", key "type") answers
// them one id at a time: for each id, the first region of the first image
// information whose id is that text or the same number, the text of its
// last "roi:roiType", under the name the interface hands out for it.
#include <xalanc/XalanDOM/XalanDocument.hpp>

#include <map>
#include <string>
#include <vector>

// The key of the region rule.
inline constexpr wchar_t kImagingRegionKey[] = L"ImagingROIInfo";

// Ids that no region answers are left out.
std::map<std::wstring, std::wstring> ImagingRegionTypes(const xalanc::XalanDocument& document,
                                                        const std::vector<std::wstring>& ids);
