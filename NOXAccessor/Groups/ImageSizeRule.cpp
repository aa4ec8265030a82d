/*
 * Runs a named rule over an image-properties XML, deserializes the rule's output into a result
 * tree and takes the size from the first value of the first element. Each stage has its own error
 * code, so a caller can tell a failed rule from output that lacks a value. The rectangle is
 * written only once every check has passed, so a failure leaves the caller's copy as it was.
 */
#include "NOXAccessor/Groups/ImageSizeRule.h"

#include <memory>
#include <string>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

constexpr wchar_t kImageSizeRule[] = L"GetImageSize";

AC_Result Failed(const wchar_t* message, AC_Result result)
{
    NOXA_LOG_ERROR(message);
    return result;
}

}  // namespace

AC_Result GetImageSize(const char* imagePropertiesXml, CMN_RECT* rect)
{
    return GetImageSizeByRule(imagePropertiesXml, kImageSizeRule, rect);
}

AC_Result GetImageSizeByRule(const char* imagePropertiesXml, const wchar_t* ruleName, CMN_RECT* rect)
{
    if (imagePropertiesXml == nullptr || rect == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Xerces must be initialized before its parsers and strings are used, so this precedes both
    // the transformation and the deserializer.
    XMLPlatformUtilsInitializeWithMutex();
    std::string output;
    const AC_Result ran = TransformXML(imagePropertiesXml, ruleName, output);
    // This only adds a log line; the code itself is returned by the general check that follows.
    if (ran == AC_RESULT_XALAN_TRANSFORMATION_FAILED) {
        PAL_LOG_INFO(PAL_LOGINFO_STEP, L"XALAN TRANSFORMATION FAILED");
    }
    if (ran != AC_RESULT_SUCCESS) {
        return ran;
    }
    XMLDeserializer deserializer;
    // The result owns the tree, and the element and value below are borrowed from it, so their
    // numbers are copied out before it goes out of scope.
    const std::unique_ptr<CTnsResult> result(deserializer.DeserializeTnsResultProperties(Utf8ToUtf16(output)));
    if (!result) {
        return Failed(L"XML DESERIALIZATION FAILED", AC_RESULT_DESERIALIZATION_FAILED);
    }
    CObjectList& elements = result->getTnsElementList();
    // Index 0 exists only in a non-empty list, so the count is tested before GetAt; the slot
    // itself may still hold null.
    if (elements.GetCount() == 0) {
        return Failed(L"DESERIALIZED ELEMENT LIST EMPTY", AC_RESULT_DESERIALIZED_ELEMENT_LIST_EMPTY);
    }
    auto* element = static_cast<CTnsElement*>(elements.GetAt(0));
    if (element == nullptr) {
        return Failed(L"DESERIALIZED ELEMENT EMPTY", AC_RESULT_DESERIALIZED_ELEMENT_EMPTY);
    }
    CObjectList& values = element->getTnsValueList();
    if (values.GetCount() == 0) {
        return Failed(L"DESERIALIZED VALUE LIST EMPTY", AC_RESULT_DESERIALIZED_VALUE_LIST_EMPTY);
    }
    // X becomes the width and Y the height: a point of 2048, 1024 gives {0, 0, 2048, 1024}.
    const auto* value = static_cast<const CTnsValue*>(values.GetAt(0));
    if (value == nullptr) {
        return Failed(L"DESERIALIZED VALUE EMPTY", AC_RESULT_DESERIALIZED_VALUE_EMPTY);
    }
    *rect = {0, 0, static_cast<uint64_t>(value->getXvalue()), static_cast<uint64_t>(value->getYvalue())};
    return AC_RESULT_SUCCESS;
}
