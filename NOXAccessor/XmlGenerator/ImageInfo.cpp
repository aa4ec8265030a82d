// Image information of the main and the reference image.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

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
