/*
 * An XPath extension function that answers each call with one number, fixed when the function
 * object was constructed; copies and clones carry the same number, so it does not matter which of
 * them a transformation calls.
 */
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"

#include <xalanc/Include/XalanMemoryManagement.hpp>

#include "UtilityProjects/XmlUtil/ExtensionFunctionSupport.h"

namespace {

constexpr char kError[] = "GetTotalFrames() takes no argument";

}  // namespace

CTotalFrames::CTotalFrames(const tagTotalNumOfFrames& frames) : m_totalFrames(frames.totalFrames) {}

CTotalFrames::CTotalFrames(const CTotalFrames& other) : xalanc::Function(other), m_totalFrames(other.m_totalFrames) {}

CTotalFrames::~CTotalFrames() = default;

xalanc::XObjectPtr CTotalFrames::execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode*,
                                         const LocatorType*) const
{
    return vordal::xml::NumberResult(executionContext, m_totalFrames);
}

CTotalFrames* CTotalFrames::clone(xalanc::MemoryManager& theManager) const
{
    // The clone is built in memory from theManager and has to be freed through that manager, not
    // with a plain delete.
    return xalanc::XalanCopyConstruct(theManager, *this);
}

const xalanc::XalanDOMString& CTotalFrames::getError(xalanc::XalanDOMString& theBuffer) const
{
    theBuffer.assign(kError);
    return theBuffer;
}
