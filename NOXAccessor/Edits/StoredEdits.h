#pragma once
// Edits of areas opened READ_WRITE that change stored metadata in place:
// the frame-properties document an image keeps, section texts of the area's
// editable section set (through the metadata generator's DOM operations),
// and the axis layout the area describes its frames in after an axis edit.
//
// Results: 0 done, 1 a refused request (missing request parameter, missing
// or mistyped value, a name the editor does not take), 3 no element for the
// edit, 4 a missing section, 6 a parameter name the record does not know,
// 8 no frame-properties document (or nowhere to put the element), 25 a
// section body that does not hold what its length says. A refused edit
// leaves the document or section as it was.
//
// No locks: one area (and one image) must not be edited from two threads at
// once; edits of two areas may run together.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXLoader/NOXLoader.h"

// ---- Section texts -----------------------------------------------------------

// The XML text of an XML section body: exactly the stored count of bytes
// after the 4-byte length; 25 when the body is shorter than 4 bytes or the
// count runs past it.
AC_Result XmlSectionTextOf(const unsigned char* body, size_t size, std::string& text);
// The same text seen where it stands in body.
AC_Result XmlSectionTextIn(const unsigned char* body, size_t size, std::string_view& text);

// The XML text of a section of the area's editable set: exactly the stored
// count of bytes after the 4-byte length. 4 when the area has no set or the
// set lacks the section; 25 when the body is shorter than 4 bytes or the
// count runs past it.
AC_Result ReadEditableSectionText(const tagAREA_HANDLE* area, NOXL_SectionType type, std::string& text);
// Replaces the section's body by the 4-byte little-endian length of text (up
// to its first NUL) and text, and marks the section updated. 4 when the area
// has no set or the set lacks the section, 1 for a null text or one too long
// for the length.
AC_Result UpdateSectionDataInImageSetMetaInfo(tagAREA_HANDLE* area, const char* text, int type);

// ---- Frame-property edits ------------------------------------------------------

// Replaces the additional-data element of the request's "channelId" and
// "type" by one holding the values as numbers; it becomes the last of the
// document.
AC_Result AC_EditFrameAdditionalDataPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                                const AC_VALUE* values, int count, const wchar_t* action);
// Sets one field of the stimulation ROI of the request's "roiId" (a new
// ROI starts as one MULTI_POINT POINT at (0, 0)); the ROI element is written
// anew at the end of the stimulation region.
AC_Result AC_EditStimulationRoiInfoPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                               const AC_VALUE* values, int count, const wchar_t* action);
// After an axis update: checks "roiId" and hands the edit to the model setters.
AC_Result AC_SetStimulationRoiInfoPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName,
                                              const AC_VALUE* values, int count, const wchar_t* action);
// Removes the stimulation ROI whose number the text gives; 0 also when
// there is none.
AC_Result DeleteXmlStimulationRoiByDom(tagAREA_PROPERTY_HANDLE* handle, const std::string& roiNumber);

// ---- DOM edits of metadata sections ------------------------------------------

// Makes the channel an element channel of parentId, or (empty parentId)
// a channel of the image information.
AC_Result EditXmlChannelInfoByDom(tagAREA_HANDLE* area, const std::string& channelId, const std::string& parentId);
// One camera auto-exposure value of the channel ("exposureMode" is
// camera-wide). A missing section gives 1.
AC_Result EditXmlCameraAeInfoByDom(tagAREA_HANDLE* area, const std::string& channelId, const AC_VALUE* values,
                                   int count, const std::wstring& name);
// The work tags become exactly the values, in order.
AC_Result EditXmlWorkTagListByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count);
// The parent ids become exactly the values, in order.
AC_Result EditXmlIdInfoListByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count);
// name "id" or "familyId": the element is written anew with the first value.
AC_Result EditXmlIdInfoByDom(tagAREA_HANDLE* area, const AC_VALUE* values, int count, const std::wstring& name);
// "imageType" "PHOTON" or "NON_PHOTON" into the channel's display-photon
// element. A missing section gives 1.
AC_Result EditXmlBIOChanImgTypByDom(tagAREA_HANDLE* area, const std::string& channelId, const AC_VALUE* values,
                                    int count, const std::wstring& name);

// ---- Axis-information updates --------------------------------------------------

// Loads the area's file-unit frame-index ranges once (from the last unit's
// metainfo block): 0, the reader's result mapped, or 8.
AC_Result ReadFileUnitNumberFrameIndexRange(tagAREA_HANDLE* area);
// The axis layout one frame index describes: digits and presence of
// wavelength, Z and time.
tagFRAME_INDEX GetAxisFromFrameInxex(const std::wstring& frameIndex, tagFRAME_INDEX layout);
// Whether the first frame of the first unit and the last frame of the last
// unit have the same axis position; false for no ranges.
bool IsOneShot(const std::map<int32_t, std::wstring>& ranges);
// The current and updated layouts and the frame split from the last stored
// frame index (a one-shot file keeps the updated layout without axes).
AC_Result GetUpdateAxisInfo(tagAREA_HANDLE* area);
// Applies an "Axes"/"Delete" or "AxisInfo"/"maxSize" edit to the updated
// layout; other edits change nothing. 1, nothing changed, for a first value
// that is missing or of another type than the edit reads.
AC_Result EditUpdateAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                             int count, const wchar_t* action);
// The maximum size of the axis as the file stores it (edits not included).
AC_Result GetAxisInfoMaxSize(tagAREA_HANDLE* area, const std::string& axisName, int32_t& maxSize);
// Whether the edit changes the axis layout: every "Axes" edit, and an
// "AxisInfo"/"maxSize" whose integer differs from the stored size (or whose
// stored size cannot be had).
bool IsAxisKey(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values, int count);
// The request parameter name as a wide value; 1 with value unchanged when
// the handle was made without it.
AC_Result GetAdditionalProperty(const tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, std::wstring& value);
// Whether EditImageDifinition would take the edit: 1 for a size that is no
// point, and for a channel "depth" or "bitCount" without "channelId" or
// without an integer first value; 0 otherwise (also for no values).
AC_Result CheckImageDifinitionEdit(const std::wstring& key, const std::wstring& paramName, const AC_VALUE* values,
                                   int count, const tagAREA_PROPERTY_HANDLE* handle);
// Keeps the area's size, depth, bit count and image definitions in step
// with an image-size or channel edit. The refusals of
// CheckImageDifinitionEdit (1), nothing changed.
AC_Result EditImageDifinition(const std::wstring& key, const std::wstring& paramName, const AC_VALUE* values,
                              int count, tagAREA_PROPERTY_HANDLE* handle, const wchar_t* action);
