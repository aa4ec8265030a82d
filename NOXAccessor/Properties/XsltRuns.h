#pragma once
// The two XSLT runs of the accessor outside the property reads, and the
// guarded start of the XML parser.
#include <string>
#include <string_view>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"
#include "UtilityProjects/XmlUtil/TransformerPool.h"

// Parses xml with the hardened settings and runs compiled over it on the
// borrowed transformer; false when the input does not parse or the run fails.
// expectedOutput: bytes reserved for the output before the run.
bool RunXsltOver(vordal::xml::PooledTransformer& transformer, std::string_view xml,
                 const XalanCompiledStylesheet& compiled, std::string& output, size_t expectedOutput = 0);

// Applies the named rule to the zero-terminated xml. output null: *size
// becomes the output's length in bytes. Otherwise *size is the buffer's
// capacity on entry; the output (no terminator) is copied and *size set to
// its length, or 10 is returned with nothing copied when it does not fit.
// 1 for a null xml or size, 3 for an unknown rule, 16 when the run fails.
AC_Result TransformXML(char* xml, const wchar_t* ruleName, char* output, int* size);
// The same run with the whole output (UTF-8) in output: 0, 3 for an
// unknown rule ("RESOURCE NOT FOUND" logged), 16 when the run fails.
AC_Result TransformXML(const char* xml, const wchar_t* ruleName, std::string& output);

// Runs an edit rule (cached under action + the handle's key) over xml with
// "GetAdditionalInformation_writer" over request. 0 with output set, or 16
// (output unchanged). The caller has started the XML and XSLT libraries.
AC_Result TransformXml(const wchar_t* action, std::string_view xml, tagAREA_PROPERTY_HANDLE* handle,
                       const tagImagePropertyAdditionalInfo& request, const char* ruleText, std::string& output);

// The same run for an edit of the area made without a property handle
// (a look-up table, an added property): cached under action + key.
AC_Result TransformXml(const wchar_t* action, std::string_view xml, tagAREA_HANDLE* area, const std::wstring& key,
                       const tagImagePropertyAdditionalInfo& request, const char* ruleText, std::string& output);

// Whether an "Update" of the handle's key writes doubles at full precision.
bool IsUpdateDoubleProperty(const tagAREA_PROPERTY_HANDLE* handle, const wchar_t* action);

// Starts the XML parser library once per process.
void XMLPlatformUtilsInitializeWithMutex();
