#pragma once
// "GetAdditionalInformation_writer"(key, selector, index): what a property
// edit's rule reads: a map value by key (as "GetAdditionalInformation"), the
// new values ("propertyValue") and their count ("valueSize").
#include <xalanc/XPath/Function.hpp>

#include <cstdint>
#include <string>

#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"

class CXalanAdditionalInfo_writer : public xalanc::Function {
public:
    static constexpr char kFunctionName[] = "GetAdditionalInformation_writer";

    // Copies the map; the value array stays the caller's and must outlive
    // the transformation. decimalPlaces > 0 writes doubles in fixed notation
    // with that many decimals, 0 in the default (six significant digits).
    explicit CXalanAdditionalInfo_writer(const tagImagePropertyAdditionalInfo& info, int32_t decimalPlaces = 0);
    CXalanAdditionalInfo_writer(const CXalanAdditionalInfo_writer& other);
    ~CXalanAdditionalInfo_writer() override;

    using xalanc::Function::execute;
    // ("propertyValue", i, _): entry i of a list of scalars; ("propertyValue",
    // "x"/"y", j): point j of a point list; ("propertyValue", "width"/
    // "height"/"x"/other, _): a rectangle's member; ("valueSize", _, _): the
    // count. Anything missing is the undefined object.
    xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode* context,
                               const xalanc::XObjectPtr arg1, const xalanc::XObjectPtr arg2,
                               const xalanc::XObjectPtr arg3, const LocatorType* locator) const override;
    CXalanAdditionalInfo_writer* clone(xalanc::MemoryManager& theManager) const override;

protected:
    const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& theBuffer) const override;

private:
    CXalanAdditionalInfo_writer& operator=(const CXalanAdditionalInfo_writer&) = delete;

    // The text of entry i as the selector and index address it; false when
    // there is none.
    bool ValueText(int i, const std::wstring& selector, int index, std::wstring& text) const;

    tagImagePropertyAdditionalInfo m_info;
    int32_t m_decimalPlaces;
};

// The UTF-8 form of a wide string.
std::string ToString2(const std::wstring& text);
