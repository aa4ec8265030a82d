/*
 * Gives a stylesheet the file path taken from the frame property record at construction; execute
 * ignores the context node and returns that path as an XPath string, empty when there is none.
 */
#include "UtilityProjects/XmlUtil/FrameProperty.h"

#include <xalanc/Include/XalanMemoryManagement.hpp>

#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

namespace {

constexpr char kError[] = "GetFileName() takes no argument";

}  // namespace

// Copies the path, so info need not outlive this object or its clones.
CFrameProperty::CFrameProperty(const tagFramePropertyInfo& info) : m_fileName(info.filePath) {}

CFrameProperty::CFrameProperty(const CFrameProperty& other) : xalanc::Function(other), m_fileName(other.m_fileName) {}

CFrameProperty::~CFrameProperty() = default;

xalanc::XObjectPtr CFrameProperty::execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode*,
                                           const LocatorType*) const
{
    return vordal::xml::Utf8StringResult(executionContext, m_fileName);
}

CFrameProperty* CFrameProperty::clone(xalanc::MemoryManager& theManager) const
{
    return xalanc::XalanCopyConstruct(theManager, *this);
}

const xalanc::XalanDOMString& CFrameProperty::getError(xalanc::XalanDOMString& theBuffer) const
{
    // Replaces whatever theBuffer held, and the returned reference is to that same buffer.
    theBuffer.assign(kError);
    return theBuffer;
}
