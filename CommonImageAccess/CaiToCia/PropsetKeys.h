#pragma once
// The names of the property sets the plug-in answers, and the five sets by
// which the property entry points route a name to its answering object
// (document, group, pyramid level, area tile or image). Filled once when
// the library is loaded, read-only afterwards; names compare exactly.
#include <string>
#include <unordered_set>

// Asked through the document.
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_SystemInfo[] = L"SystemInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_UserCommentForImgDoc[] = L"UserComment";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_IdInfo[] = L"IdInfo";
// Asked through a group.
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ChannelIdList[] = L"EnabledChannelIdList";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ImageChannelIdList[] = L"ImageChannelIdList";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ChannelInfo[] = L"ChannelInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ZtlDimExistence[] = L"Axes";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_AxisInfo[] = L"AxisInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ObjectiveLensInfo[] = L"ObjectiveLensInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_XYStagePosition[] = L"XYStagePosition";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_AnalysisRoiList[] = L"AnalysisROIList";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ImagingRoiList[] = L"ImagingROIList";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_ImagingRoiInfo[] = L"ImagingROIInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_GroupName[] = L"GroupName";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_CreationDateTime[] = L"CreationDateTime";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_UpdateDateTime[] = L"UpdateDateTime";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_WorkInfo[] = L"WorkInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_LUTInfo[] = L"LUTInfo";
// Asked through a pyramid level.
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_OpticalResolution[] = L"PixelLength";
// Asked through an area tile.
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_AnalysisRoiInfo[] = L"AnalysisROIInfo";
inline constexpr wchar_t VORDA_GETAREAPROPERTY_KEY_DeepZoomTileSize[] = L"ImageSize";
// Asked through an image (frame properties).
inline constexpr wchar_t VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiList[] = L"StimulationROIList";
inline constexpr wchar_t VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiInfo[] = L"StimulationROIInfo";
inline constexpr wchar_t VORDA_GETFRAMEPROPERTY_KEY_ZtlCoords[] = L"AxisPosition";
inline constexpr wchar_t VORDA_GETFRAMEPROPERTY_KEY_JpegTables[] = L"JpegTables";

using PropsetKeys = std::unordered_set<std::wstring>;

extern PropsetKeys ValidTilePropsetKeys;
extern PropsetKeys ValidMultiDimImgPropsetKeys;
extern PropsetKeys ValidMultiDimTilePropsetKeys;
extern PropsetKeys ValidImgDocPropsetKeys;
extern PropsetKeys ValidDeepZoomPyramidLevelPropsetKeys;

// Each fills its set; run once, at library load, in this order.
void InitValidTilePropsetKeys();
void InitValidMultiDimImgPropsetKeys();
void InitValidMultiDimTilePropsetKeys();
void InitValidImgDocPropsetKeys();
void InitValidDeepZoomPyramidLevelPropsetKeys();
