#pragma once
// The steps of a stored-section edit (areas opened READ_WRITE) that the
// edit dispatcher runs around its XSLT rule: gathering a region's three
// parts, the rotation of regions, the colour-bar units of annotation
// sections and the rule run itself.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// Collects the "type", "shape" and "data" edits of an ROI handle. True when
// the rule is to run now with request filled: at once for any other
// parameter ("propertyName" = name), and for the call that completes the
// three with the file's type and shape names ("propertyName" = "roiData").
// False while the set is incomplete, for a pair the file has no names for,
// and for every call after a completed set. The "data" values are copied
// into the handle.
bool GatherAdditionalInfoForAnalysisROI(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, const AC_VALUE* values,
                                        int count, tagImagePropertyAdditionalInfo& request);

// A double "rotation" of a region key as the integer the region stores
// (truncated toward zero); false, converted untouched, for anything else.
bool ConvertRoiRotation(const tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* value,
                        AC_VALUE& converted);

// A rule's output as the section stores it. Annotation sections (the rule
// saw the colour bars in pixels): a bar whose coordinates the rule wrote is
// converted to colour-bar units for the image size; every other bar gets its
// coordinates of stored (the section before the edit) back exactly. Other
// section types are left as they are. False when an annotation output does
// not parse.
bool ConvertXmlToFile(int sectionType, const AC_VALUE* imageSize, const std::string& stored, std::string& xml);

// Step 20 of the dispatcher: the rule action + key over the handle's section
// with the values reachable through "GetAdditionalInformation_writer"; the
// output replaces the section; then the image definition and axis follow-up.
AC_Result EditPropertyXmlByRule(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& name, const AC_VALUE* values,
                                int count, const wchar_t* action);
