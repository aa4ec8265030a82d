#pragma once
// Edits of areas opened for writing: the value goes straight into the area's
// metadata model (its CNOXXmlGenerator), from which the section XML is made
// when the area is saved. AC_SetPropertyXml picks the setter by the handle's
// property key; each setter writes one named parameter of one record.
//
// Results: 0 success, 1 a missing request parameter or an unusable value
// list, 6 a parameter name the key does not know, 8 a failed codec question
// or a handle without the record it needs, 33 an unsupported compression.
// A value of the wrong type for a typed parameter is an internal assertion
// (BreakOrThrow); the record is then unchanged. No locks: one area's model
// must not be edited from two threads at once.
#include <map>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

AC_Result AC_SetPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName, const AC_VALUE* values, int count,
                            const wchar_t* action);

// The request parameter name (UTF-8) of the handle, as UTF-8 in value; 1
// with value unchanged when the handle was made without it.
AC_Result GetInputAreaProperty(const tagAREA_PROPERTY_HANDLE* handle, const std::string& name, std::string& value);

// ---- General, system and device records -----------------------------------
AC_Result AC_SetPropertyXmlUserComment(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action);
// kind "SYSTEM" or "USER".
AC_Result AC_SetPropertyXmlPixelCalibration(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                            const AC_VALUE* values, int count, const wchar_t* action,
                                            const std::string& kind);
AC_Result AC_SetPropertyXmlXyStagePosition(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlOpticalZoom(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlObjectiveLensInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                             const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlIndustry_HdrInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                            const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlCameraWhiteBalanceInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                  const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlCameraContrastFilterInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                    const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlCameraGammaInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlCameraSharpnessFilterInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                     const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlUpdateDataTime(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlBrightnessAdjustmentDetectorInfo(tagAREA_PROPERTY_HANDLE* handle,
                                                            const std::wstring& paramName, const AC_VALUE* values,
                                                            int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlBrightnessAdjustmentLaserInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                         const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlLaserInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                     const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlPixelLength(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action);
// Frame-property handles only: 8 for a handle without an image.
AC_Result AC_SetPropertyXmlAxisPosition(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                        const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlSampleInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                      const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlScanInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlMacroImageInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlWorkInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlWorkTagList(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlIdInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                  const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlSystemInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                      const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlAcquireInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlImageSize(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                     const AC_VALUE* values, int count, const wchar_t* action, tagNOX_XML_IMAGE image);
// Checks the value's type itself: 1 (not 6, not an assertion) for an
// unknown name, a value of another type, or a count other than 1.
AC_Result AC_SetPropertyXmlCameraAeInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                        const AC_VALUE* values, int count, const wchar_t* action,
                                        tagNOX_XML_IMAGE image);

// ---- Channels and axes -----------------------------------------------------
AC_Result AC_SetPropertyXmlChannelInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* action,
                                       tagNOX_XML_IMAGE image);
AC_Result AC_SetPropertyXmlAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* action);
// Erases the axis the first value names; absent names change nothing. 1
// for a missing value or one that is no string.
AC_Result AC_DeletePropertyXmlAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const AC_VALUE* values, int count);
// The "axisName" request parameter and a copy of the model's axis of that
// name (created empty when new); 1 with both unchanged when it is missing.
AC_Result GetAxisData(tagAREA_PROPERTY_HANDLE* handle, std::string& axisName, CAxisData& axis);
// Depth-first, a channel before its element channels; found tells whether
// the returned position means anything.
CChannelMap::iterator SearchChannelData(const std::string& id, CChannelMap& channels, bool& found);
// Appends the ids of the leaf channels; a group gives its leaves only.
void GetImageChannelIdList(const CChannelMap& channels, std::vector<std::string>& ids);
// Removes the top-level entry id; nested entries are not searched.
void DeleteLogicalChannel(const std::string& id, CChannelMap& channels);
// "<first frame index>-<last frame index>" of a file unit holding every
// frame of the axes: "l001z001t001_0_1-l003z010t100_0_1".
void MakeFileUnitRange(std::map<std::string, CAxisData> axes, std::wstring& range);

// ---- Regions, annotations, overlay items, LUTs, image processing -----------
AC_Result AC_SetPropertyXmlAnalysisROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                           const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlImagingROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* action);
// Frame-property handles only: 8 for a handle without an image.
AC_Result AC_SetPropertyXmlStimulationROIInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                              const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlAnnotationInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                          const AC_VALUE* values, int count, const wchar_t* action);
AC_Result AC_SetPropertyXmlAnnotationOverlayItemInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                     const AC_VALUE* values, int count, const wchar_t* action);
// A display value ("gamma", "highlightPercent", ...) needs the request's
// "planeName" to be a plane the LUT text holds ("all", "red", "green",
// "blue", "alpha"), else 1 and no table is added; a reference channel's
// high-resolution percentage gives 6.
AC_Result AC_SetPropertyXmlLutInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                   const AC_VALUE* values, int count, const wchar_t* action);
// Whether a LUT parameter name is a display value of one plane.
bool IsLutPlaneParameter(const std::wstring& paramName);
AC_Result AC_SetPropertyXmlAnnotationImageProcessingInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                         const AC_VALUE* values, int count, const wchar_t* action);

extern const char* const STYLE_BOLD;    // "Bold"
extern const char* const STYLE_ITALIC;  // "Italic"
bool IsBold(const std::string& style);
bool IsItalic(const std::string& style);
