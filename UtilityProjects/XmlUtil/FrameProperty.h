#pragma once
// "GetFileName"(): the path of the temporary file that holds the image
// set's frame-properties text, for the image-properties conversion.
#include <xalanc/XPath/Function.hpp>

#include <string>

struct tagFramePropertyInfo {
    std::string filePath;  // UTF-8; empty when there is none
};

class CFrameProperty : public xalanc::Function {
public:
    static constexpr char kFunctionName[] = "GetFileName";

    explicit CFrameProperty(const tagFramePropertyInfo& info);
    CFrameProperty(const CFrameProperty& other);
    ~CFrameProperty() override;

    using xalanc::Function::execute;
    xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode* context,
                               const LocatorType* locator) const override;
    CFrameProperty* clone(xalanc::MemoryManager& theManager) const override;

protected:
    const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& theBuffer) const override;

private:
    CFrameProperty& operator=(const CFrameProperty&) = delete;

    std::string m_fileName;
};
