// Image information of the main and the reference image.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

// Keeps one image information record each for the main and the reference image, and separately
// reads an image's width and height from XML. The size readers are const and leave both records
// alone: the text overload parses and passes the document on, and ReadSizeChildren does the
// matching.
void CNOXXmlGenerator::SetImageInfo(tagNOX_XML_IMAGE image, const CImageInfoData& info)
{
    switch (image) {
    case NOX_XML_IMAGE_MAIN:
        imageInfo = info;
        return;
    case NOX_XML_IMAGE_REFERENCE:
        referenceImageInfo = info;
        return;
    }
    // Reached only by a value outside the two cases, as both of them return.
    VORDAL_ASSERT_FAIL();
}

CImageInfoData CNOXXmlGenerator::GetImageInfo(tagNOX_XML_IMAGE image) const
{
    switch (image) {
    case NOX_XML_IMAGE_MAIN:
        return imageInfo;
    case NOX_XML_IMAGE_REFERENCE:
        return referenceImageInfo;
    }
    VORDAL_ASSERT_FAIL();
}

void CNOXXmlGenerator::ReadImageSize(const char* xml, int32_t length, int32_t& width, int32_t& height) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ReadImageSize(parser->getDocument(), width, height);
}

void CNOXXmlGenerator::ReadImageSize(xercesc::DOMDocument* document, int32_t& width, int32_t& height) const
{
    static constexpr char kImageInfo[] = "commonimage:imageInfo";
    static constexpr char kWidth[] = "commonimage:width";
    static constexpr char kHeight[] = "commonimage:height";

    // Zeroed first, so a document without image information yields 0 by 0 instead of the caller's
    // old values.
    width = 0;
    height = 0;
    const auto infos = vordal::xmlgen::ElementsByName(document, kImageInfo);
    if (infos.empty()) {
        return;
    }
    std::optional<int32_t> widthRead;
    std::optional<int32_t> heightRead;
    // Only the first image information element is searched.
    ReadSizeChildren(infos.front(), kWidth, kHeight, widthRead, heightRead);
    width = widthRead.value_or(0);
    height = heightRead.value_or(0);
}

void CNOXXmlGenerator::ReadSizeChildren(const xercesc::DOMNode* parent, const char* widthName,
                                        const char* heightName, std::optional<int32_t>& width,
                                        std::optional<int32_t>& height) const
{
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(parent)) {
        const std::string name = vordal::xmlgen::NodeName(child);
        if (name == widthName) {
            width = ToNum(vordal::xmlgen::TextContent(child));
        } else if (name == heightName) {
            height = ToNum(vordal::xmlgen::TextContent(child));
        } else {
            continue;
        }
        // A zero does not end the search, so a later duplicate can replace it: width 0, height
        // 480, width 640 gives 640 by 480. Values already set on entry count as well.
        if (width.value_or(0) != 0 && height.value_or(0) != 0) {
            return;
        }
    }
}
