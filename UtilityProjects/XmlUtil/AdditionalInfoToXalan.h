#pragma once
// "GetAdditionalInformation"(key): the value of key in the property query's
// key-to-value map, or the undefined object.
#include <xalanc/XPath/Function.hpp>

#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"

class CXalanAdditionalInfo : public xalanc::Function {
public:
    static constexpr char kFunctionName[] = "GetAdditionalInformation";

    // Refers to the caller's map (so does every copy): it must stay alive and
    // unchanged while a transformation runs.
    explicit CXalanAdditionalInfo(PROPERTY_BASIC_ADDITIONAL_INFO& additionalInfo);
    CXalanAdditionalInfo(const CXalanAdditionalInfo& other);
    ~CXalanAdditionalInfo() override;

    using xalanc::Function::execute;
    xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode* context,
                               const xalanc::XObjectPtr arg, const LocatorType* locator) const override;
    CXalanAdditionalInfo* clone(xalanc::MemoryManager& theManager) const override;

protected:
    const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& theBuffer) const override;

private:
    CXalanAdditionalInfo& operator=(const CXalanAdditionalInfo&) = delete;

    PROPERTY_BASIC_ADDITIONAL_INFO& m_AdditionalInfo;
};
