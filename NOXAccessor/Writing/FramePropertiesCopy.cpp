// The frame-properties block of a frame rewritten into a read-write area's
// unit, copied from the source file.
#include <string>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Handles/SectionBody.h"
#include "NOXAccessor/Images/FrameDocument.h"
#include "NOXAccessor/Writing/FramePropertiesEdit.h"
#include "NOXAccessor/Writing/FrameWriter.h"
#include "NOXAccessor/Writing/MetaInfoBuilding.h"
#include "UtilityProjects/XmlUtil/XmlFailures.h"

AC_Result CopyResourceMetainfoBlock(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size)
{
    tagAREA_HANDLE* area = image->parea_handle;
    if (const AC_Result got = CurrentFrameBlock(image); got != AC_RESULT_SUCCESS) {
        return got;
    }
    std::vector<uint8_t> body;
    SectionVersions versions;
    if (const AC_Result read = ReadSectionBody(image->pcurrent_block, NOXL_SECTION_FRAME_PROPERTIES, body, versions);
        read != AC_RESULT_SUCCESS) {
        return read;
    }
    if (!image->pdom_parser) {
        std::string stored;
        if (const AC_Result cut = FrameTextOfBody(body, stored); cut != AC_RESULT_SUCCESS) {
            return cut;
        }
        if (const AC_Result parsed = ParseFrameDocument(*image, stored); parsed != AC_RESULT_SUCCESS) {
            return parsed;
        }
    }
    const xercesc::DOMDocument* document = image->pdom_parser->getDocument();
    if (document == nullptr || document->getDocumentElement() == nullptr) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // The reader hands frame texts out as stored (its delivered version is
    // the stored one): the versions are raised to the one the text is
    // required in, whatever the file holds.
    CMN_VERSION_INFO first = versions.first;
    CMN_VERSION_INFO second = versions.second;
    GetWriteSectionVersion(kRequiredFrameVersion, first, second);

    const tagIMAGE_DEFINITION_EDIT& edited = area->image_definition;
    std::string xml;
    const bool rewritten = vordal::xml::RunUnlessXmlFails([&] {
        CNOXXmlGenerator::GetXML(*image->pdom_parser, xml);
        CNOXXmlGenerator& model = EditModel(area);
        model.EditFramePropertiesImageDefinition(edited.nwidth, edited.nheight, xml);
        model.EditAxisPosition(Utf16ToUtf8(image->strframe_key), xml);
    });
    if (!rewritten) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // The model's edit needs its channel records, which a read-write area
    // reads into its image-channel map only: the area's edited values are
    // written into the text whatever the model holds.
    std::string sized;
    const AC_Result resized =
        EditFrameProperties(xml, edited.nwidth, edited.nheight, edited.ndepth, edited.nbit_count, sized);
    if (resized != AC_RESULT_SUCCESS) {
        return resized;
    }
    return WriteFramePropertiesBlock(writer, area->vblock_sizes, sized, first, second, size);
}
