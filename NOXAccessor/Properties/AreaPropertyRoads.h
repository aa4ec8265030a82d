#pragma once
// The making of area property handles (_AC_GetAreaProperty, declared with
// the other entry points) and the routines its three roads share: plain
// handles, rule handles, the annotation conversion, the level-linker lookup.
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/ParsedSections.h"

// Makes a handle of the area for key with the request, the last request
// parameter's name (and its value from the request) and result (null for
// plain and model handles), registers it and stores it in *handle. 0, or
// AC_RESULT_ALLOCATION_FAILED (logged) with nothing made.
AC_Result GetAreaPropertyHandle(const std::wstring& key, const std::wstring& paramName,
                                const tagImagePropertyAdditionalInfo& request, std::unique_ptr<CTnsResult> result,
                                tagAREA_HANDLE* area, AC_HPROPERTY* handle);

// The "Get" rule road: runs the key's rule over its section and makes a
// handle holding the result. hArea is the handle as the host passed it.
AC_Result GetAreaPropertyByRule(AC_HAREA hArea, tagAREA_HANDLE* area, const std::wstring& key,
                                const std::wstring& paramName, tagImagePropertyAdditionalInfo& request,
                                AC_HPROPERTY* handle);

// The area's parsed document of the text that the "Get" rule of key runs
// over, found as for a rule-answered read with no request parameters: 3
// when key has no rule, the source's failure, or 16 when the text does not
// parse.
AC_Result GetRuleSourceDocument(AC_HAREA hArea, tagAREA_HANDLE* area, const std::wstring& key,
                                std::shared_ptr<const ParsedSection>& parsed);

// The text a rule of the section type runs over. An annotation (section 2)
// is converted to screen coordinates of the image size (a point value): the
// section text (freed) is then replaced by a new one. Any other section, a
// missing size, or a failed conversion: text unchanged.
char* ConvertXmlFromFile(int sectionType, const AC_VALUE* imageSize, char* text);

// The level linker of the area's group whose area is this one; null when
// none.
tagAREA_HANDLE_LINKER* GetAreaHandleLinker(const tagAREA_HANDLE* area);
