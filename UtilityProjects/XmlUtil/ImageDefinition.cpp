/*
 * Answers a stylesheet's question about one channel of the reference image. The first argument
 * selects a definition by channel id and the second names the field, which decides whether a
 * number or a string comes back. The data is the object's own copy, so execute only reads.
 */
#include "UtilityProjects/XmlUtil/ImageDefinition.h"

#include <xalanc/Include/XalanMemoryManagement.hpp>

#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

namespace {

constexpr char kImageType[] = "INTENSITY";
constexpr char kError[] = "GetImageDefinitionInfo(channel id, item) takes two arguments";

}  // namespace

// Copies the whole map, so later changes to information are not seen here. Each clone copies it
// again.
CImageDefinition::CImageDefinition(const tagReferenceImageInformation& information) : m_information(information) {}

CImageDefinition::CImageDefinition(const CImageDefinition& other)
    : xalanc::Function(other), m_information(other.m_information)
{
}

CImageDefinition::~CImageDefinition() = default;

xalanc::XObjectPtr CImageDefinition::execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode*,
                                             const xalanc::XObjectPtr arg1, const xalanc::XObjectPtr arg2,
                                             const LocatorType*) const
{
    using namespace vordal::xml;
    const auto& definitions = m_information.mImageDefinitionMap;
    // Must come before the lookup: with no definitions a channel would otherwise count as unknown
    // and give the undefined object instead of an empty string.
    if (definitions.empty()) {
        return StringResult(executionContext, std::wstring());
    }
    const auto found = definitions.find(ArgumentText(executionContext, arg1));
    if (found == definitions.end()) {
        return UndefinedResult(executionContext);
    }
    // Refers into the member map, which execute cannot change.
    const tagImageDefinition& definition = found->second;
    const std::wstring item = ArgumentText(executionContext, arg2);
    // Item names are compared exactly, so "Width" falls through to the undefined object at the
    // end.
    if (item == L"width") {
        return NumberResult(executionContext, definition.width);
    }
    if (item == L"height") {
        return NumberResult(executionContext, definition.height);
    }
    if (item == L"depth") {
        return NumberResult(executionContext, definition.depth);
    }
    if (item == L"bitCounts") {
        return NumberResult(executionContext, definition.bitCounts);
    }
    if (item == L"colorType") {
        return Utf8StringResult(executionContext, definition.colorType);
    }
    if (item == L"imageType") {
        // Returns the constant, not the definition's imageType, so filling that field has no
        // effect on a stylesheet.
        return Utf8StringResult(executionContext, kImageType);
    }
    return UndefinedResult(executionContext);
}

CImageDefinition* CImageDefinition::clone(xalanc::MemoryManager& theManager) const
{
    return xalanc::XalanCopyConstruct(theManager, *this);
}

const xalanc::XalanDOMString& CImageDefinition::getError(xalanc::XalanDOMString& theBuffer) const
{
    theBuffer.assign(kError);
    return theBuffer;
}
