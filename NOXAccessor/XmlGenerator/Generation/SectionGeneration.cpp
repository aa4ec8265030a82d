// Section texts of an area at save time: each section's template, parsed,
// filled by the builders of its subtrees and written back.
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

// Builds the text of one section when an area is saved. Generate copies the section's template
// into out and picks a builder by type; the builder goes through FillTemplate, which parses that
// text, lets a callback add nodes from the generator's own data and writes the document back over
// the same string. So the template has to be in out before a builder runs, and out is both input
// and result. The two LUT sections share one builder and differ in the map they draw from.
void CNOXXmlGenerator::Generate(tagNOXL_SectionType type, const std::string& frameId, const std::string& channelId,
                                const std::string& referencePart, std::string& out)
{
    out = GetTemplate(type, referencePart);
    switch (type) {
    case NOXL_SECTION_FILE_INFORMATION: GenerateFILE_INFORMATION(out); return;
    case NOXL_SECTION_IMAGE_PROPERTIES: GenerateIMAGE_PROPERTIES(out); return;
    case NOXL_SECTION_IMAGE_ANNOTATION: GenerateIMAGE_ANNOTATION(out); return;
    case NOXL_SECTION_IMAGE_OVERLAY_ITEM: GenerateIMAGE_OVERLAY_ITEM(out); return;
    // An unknown channel gets a default LUT, which is written and kept.
    case NOXL_SECTION_LUT: GenerateIMAGE_LUT(out, lutMap[channelId]); return;
    // Indexing inserts on a miss here too. This map is separate from lutMap, so one channelId can
    // hold different LUTs for the main and the reference image.
    case NOXL_SECTION_REFERENCE_LUT: GenerateIMAGE_LUT(out, referenceLutMap[channelId]); return;
    case NOXL_SECTION_REFERENCE_IMAGE_INFORMATION:
        GenerateREFERENCE_IMAGE_INFORMATION(out, channelId, referencePart);
        return;
    case NOXL_SECTION_FRAME_PROPERTIES: GenerateFRAME_PROPERTIES(out, frameId, channelId); return;
    default:
        // The event list is stored as its template stands; other types have
        // no template and stay empty.
        return;
    }
}

template <typename Build>
void CNOXXmlGenerator::FillTemplate(std::string& text, Build&& build)
{
    // The parser owns the document it hands to build, so it has to live until GetXML has written
    // the result. build runs once, before this method returns, which is why the callers' lambdas
    // may capture locals by reference.
    const XmlGeneratorParser parser = GenerateXmlParser(text);
    build(*parser, parser->getDocument());
    GetXML(*parser, text);
}

void CNOXXmlGenerator::GenerateFILE_INFORMATION(std::string& text)
{
    // The only builder here that uses the parser argument: AddOverwriteElement takes the parser,
    // not the document.
    FillTemplate(text, [this](xercesc::XercesDOMParser& parser, xercesc::DOMDocument*) {
        AddOverwriteElement(parser, "fileinfo:comment", fileInfoComment);
    });
}

void CNOXXmlGenerator::GenerateIMAGE_PROPERTIES(std::string& text)
{
    // All five builders work on one document, so the text is parsed and written once.
    FillTemplate(text, [this](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        AddNodeGeneral(document);
        AddNodeSystem(document);
        AddNodeProcessing(document);
        AddNodeImageInfo(document);
        AddNodeAcquistion(document);
    });
}

void CNOXXmlGenerator::GenerateIMAGE_ANNOTATION(std::string& text)
{
    FillTemplate(text, [this](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        AddNodeAnnotations(document);
        AddNodeAuxiliaries(document);
    });
}

void CNOXXmlGenerator::GenerateIMAGE_OVERLAY_ITEM(std::string& text)
{
    FillTemplate(text, [this](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        AddNodeOverlayTopMiddleLayer(document);
    });
}

void CNOXXmlGenerator::GenerateIMAGE_LUT(std::string& text, CLutData& lut)
{
    FillTemplate(text, [&lut](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        AddNodeLut(document, lut);
    });
}

void CNOXXmlGenerator::GenerateREFERENCE_IMAGE_INFORMATION(std::string& text, const std::string& channelId,
                                                           const std::string& referencePart)
{
    FillTemplate(text, [&](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        // referencePart also chose the template in Generate, so this test has to agree with it:
        // the channel part gets a channel reference, every other part an image definition.
        if (referencePart == kReferenceChannelPart) {
            AddNodeChannelRef(document, NOX_XML_IMAGE_REFERENCE, channelId);
        } else {
            AddNodeImageDefinition(document, channelId);
        }
    });
}

void CNOXXmlGenerator::GenerateFRAME_PROPERTIES(std::string& text, const std::string& frameId,
                                                const std::string& channelId)
{
    // A frame the model does not know is written from a default record,
    // which is not kept.
    const auto frame = frameDataMap.find(frameId);
    // Declared outside the conditional because record is a reference: it binds to the map entry or
    // to this local without a copy, and must stay valid while FillTemplate runs.
    const CFrameData defaultFrame;
    const CFrameData& record = frame != frameDataMap.end() ? frame->second : defaultFrame;
    FillTemplate(text, [&](xercesc::XercesDOMParser&, xercesc::DOMDocument* document) {
        AddNodeFrameProperties(document, frameId, channelId, record);
    });
}
