/*
 * Lets a stylesheet look up a value by key: execute turns the argument into wide text, searches
 * the caller's map and wraps what it finds as an XPath string.
 */
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"

#include <xalanc/Include/XalanMemoryManagement.hpp>

#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

CXalanAdditionalInfo::CXalanAdditionalInfo(PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo)
    : m_AdditionalInfo(additionalInfo)
{
}

CXalanAdditionalInfo::CXalanAdditionalInfo(const CXalanAdditionalInfo& other)
    : xalanc::Function(other), m_AdditionalInfo(other.m_AdditionalInfo)
{
}

CXalanAdditionalInfo::~CXalanAdditionalInfo() = default;

xalanc::XObjectPtr CXalanAdditionalInfo::execute(xalanc::XPathExecutionContext& executionContext,
                                                 xalanc::XalanNode*, const xalanc::XObjectPtr arg,
                                                 const LocatorType*) const
{
    const auto& values = m_AdditionalInfo.mPropertyAdditionalInfoMap;
    // The key must match exactly, including case.
    const auto found = values.find(vordal::xml::ArgumentText(executionContext, arg));
    if (found == values.end()) {
        // A missing key differs from a key with an empty value, which gives an empty string.
        return vordal::xml::UndefinedResult(executionContext);
    }
    return vordal::xml::StringResult(executionContext, found->second);
}

CXalanAdditionalInfo* CXalanAdditionalInfo::clone(xalanc::MemoryManager& theManager) const
{
    // The copy is built in theManager's memory and refers to the same map.
    return xalanc::XalanCopyConstruct(theManager, *this);
}

const xalanc::XalanDOMString& CXalanAdditionalInfo::getError(xalanc::XalanDOMString& theBuffer) const
{
    // Clearing the buffer leaves the error text empty.
    theBuffer.clear();
    return theBuffer;
}
