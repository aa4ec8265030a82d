/*
 * An extension function object copies the frame count out of a small record at construction, so
 * the record may be gone before the transformation runs.
 */
#pragma once
// "GetTotalFrames"(): the total number of frames of the image set, for the
// image-properties conversion.
#include <xalanc/XPath/Function.hpp>

#include <cstdint>

struct tagTotalNumOfFrames {
    int32_t totalFrames = 0;
};

class CTotalFrames : public xalanc::Function {
public:
    static constexpr char kFunctionName[] = "GetTotalFrames";

    explicit CTotalFrames(const tagTotalNumOfFrames& frames);
    CTotalFrames(const CTotalFrames& other);
    ~CTotalFrames() override;

    using xalanc::Function::execute;
    // Only the form without arguments is overridden. Calls with arguments reach the base class's
    // overloads, which fail with the text of getError.
    xalanc::XObjectPtr execute(xalanc::XPathExecutionContext& executionContext, xalanc::XalanNode* context,
                               const LocatorType* locator) const override;
    CTotalFrames* clone(xalanc::MemoryManager& theManager) const override;

protected:
    const xalanc::XalanDOMString& getError(xalanc::XalanDOMString& theBuffer) const override;

private:
    CTotalFrames& operator=(const CTotalFrames&) = delete;

    int32_t m_totalFrames;
};
