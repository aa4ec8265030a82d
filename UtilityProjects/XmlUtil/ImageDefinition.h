#pragma once
// "GetImageDefinitionInfo"(channel id, item): a field of the reference
// image's definition of one channel, for conversion stylesheets.
#include <xalanc/XPath/Function.hpp>

#include <cstdint>
#include <map>
#include <string>

struct tagImageDefinition {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t bitCounts = 0;
    std::string colorType;  // UTF-8
    std::string imageType;  // kept, never read by the function
};

struct tagReferenceImageInformation {
    std::map<std::wstring, tagImageDefinition> mImageDefinitionMap;  // by exact channel id
};

class CImageDefinition : public xalanc::Function {
public:
    static constexpr char kFunctionName[] = "GetImageDefinitionInfo";

    explicit CImageDefinition(const tagReferenceImageInformation& information);
    CImageDefinition(const CImageDefinition& other);
    ~CImageDefinition() override;

    using xalanc::Function::execute;
    // Empty map: an empty string whatever is asked. Unknown channel or item:
    // the undefined object. The four sizes are numbers, "colorType" a string,
    // "imageType" always "INTENSITY".
    xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode* context,
                               const xalanc::XObjectPtr arg1, const xalanc::XObjectPtr arg2,
                               const LocatorType* locator) const override;
    CImageDefinition* clone(xalanc::MemoryManager& theManager) const override;

protected:
    const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& theBuffer) const override;

private:
    CImageDefinition& operator=(const CImageDefinition&) = delete;

    tagReferenceImageInformation m_information;
};
