// The fixed texts every generated section starts from: the XML declaration
// and a root element declaring every prefix the section may use.
#include <initializer_list>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"
#include "UtilityProjects/XmlUtil/XmlText.h"

namespace {

using vordal::xmlgen::NamespaceDeclaration;
using vordal::xmlgen::NamespaceUri;

// A plain character array: it can be joined with + only when the other side is a std::string, as
// the results of StartTag and EmptyRoot are.
constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";
// Complete attribute text, passed as extra and copied into the tag unchanged, so quotes and
// escaping have to be right here.
constexpr char kImagePropertiesVersion[] = R"(version="1.1.0.0")";
constexpr char kNormalChannelType[] = R"(xsi:type="lsmimage:NormalChannel")";
constexpr char kFileInfoVersion[] = "2.1.2.1";

// <name decl1 decl2 ... extra>
std::string StartTag(const std::string& name, std::initializer_list<const char*> prefixes,
                     const std::string& extra = "")
{
    std::string tag = "<" + name;
    // An unknown prefix asserts inside NamespaceDeclaration. The prefix of the root's own name is
    // not added automatically and must be in the list, or the root would be in no declared
    // namespace.
    for (const char* prefix : prefixes) {
        tag += " " + NamespaceDeclaration(prefix);
    }
    if (!extra.empty()) {
        tag += " " + extra;
    }
    return tag + ">";
}

// A root with an explicit start and end tag and nothing between them.
std::string EmptyRoot(const std::string& name, std::initializer_list<const char*> prefixes,
                      const std::string& extra = "")
{
    return StartTag(name, prefixes, extra) + "</" + name + ">";
}

// Ids come from hosts: escaped, so that each stays one text.
std::string TextElement(const std::string& name, const std::string& text)
{
    // Only the text is escaped: an id such as a&b is written with the ampersand as an entity. The
    // name goes in as it is, so it must be a fixed, valid element name.
    return "<" + name + ">" + vordal::xml::EscapeXmlText(text) + "</" + name + ">";
}

// Run before a choice between the two layouts, so that the code after the laser-scanning branch
// can take the device to be a camera.
void AssertKnownDevice(int32_t type)
{
    VORDAL_ASSERT(type == NOXW_DEVICE_LSM || type == NOXW_DEVICE_CAMERA);
}

}  // namespace

// Built during static initialisation from a constexpr table. It has no XML declaration;
// CreateIMAGE_LUT puts that in front. Static initialisers in other source files must not rely on
// it, as their order is not defined.
const std::string XML_LUT_ROOT = EmptyRoot("lut:LUT", {"lut"});

// referencePart matters for reference image information alone. A type without a template gives an
// empty string instead of an assertion, so callers have to tell that apart from a real section
// text.
std::string CNOXXmlGenerator::GetTemplate(tagNOXL_SectionType type, const std::string& referencePart) const
{
    switch (type) {
    case NOXL_SECTION_FILE_INFORMATION: return CreateFILE_INFORMATION();
    case NOXL_SECTION_IMAGE_PROPERTIES: return CreateIMAGE_PROPERTIES();
    case NOXL_SECTION_IMAGE_ANNOTATION: return CreateIMAGE_ANNOTATION();
    case NOXL_SECTION_IMAGE_OVERLAY_ITEM: return CreateIMAGE_OVERLAY_ITEM();
    case NOXL_SECTION_LUT:
    case NOXL_SECTION_REFERENCE_LUT: return CreateIMAGE_LUT();
    case NOXL_SECTION_REFERENCE_IMAGE_INFORMATION: return CreateREFERENCE_IMAGE_INFORMATION(referencePart);
    case NOXL_SECTION_EVENT_LIST: return CreateEVENT_LIST();
    case NOXL_SECTION_FRAME_PROPERTIES: return CreateFRAME_PROPERTIES();
    default: return std::string();
    }
}

std::string CNOXXmlGenerator::CreateFILE_INFORMATION() const
{
    // Kept in a variable because the start and end tags are written apart, with content between
    // them, which EmptyRoot cannot do.
    const std::string root = "fileinfo:fileInfomation";
    std::string text = kDeclaration + StartTag(root, {"fileinfo"});
    text += TextElement("fileinfo:version", kFileInfoVersion);
    text += TextElement("fileinfo:id", idInfo.id);
    text += TextElement("fileinfo:familyId", idInfo.familyId);
    // One element per parent, in list order; a file without parents gets none, not an empty one.
    for (const std::string& parentId : idInfo.parentIds) {
        text += TextElement("fileinfo:parentId", parentId);
    }
    return text + "</" + root + ">";
}

// The skeleton builders add nodes under these roots, so each prefix they use must be declared
// here, including those inside xsi:type values such as lsmparam:LSMImagingParam. A parser does not
// check the latter as names, so a missing one would show up late.
std::string CNOXXmlGenerator::CreateIMAGE_PROPERTIES() const
{
    AssertKnownDevice(deviceType);
    if (deviceType == NOXW_DEVICE_LSM) {
        return kDeclaration + EmptyRoot("lsmimage:imageProperties",
                                        {"xsi", "base", "commonimage", "commonparam", "commonphase", "marker", "qdBi",
                                         "qdCommonimage", "qdCommonparam", "qdCommonphase", "qdLsmimage", "qdLsmparam",
                                         "lsmimage", "lsmparam", "opticalelement", "roi", "root", "wsiCommonparam",
                                         "qdMetainfo"},
                                        kImagePropertiesVersion);
    }
    // The camera list includes trmprocessingHistory, since AddNodeProcessing writes a history for
    // cameras only.
    return kDeclaration + EmptyRoot("cameraimage:imageProperties",
                                    {"xsi", "base", "cameraimage", "cameraparam", "commonimage", "commonparam",
                                     "commonphase", "marker", "trmCameraparam", "trmCommonimage", "trmCommonparam",
                                     "opticalelement", "pvIlluminationParam", "roi", "lsmimage", "root",
                                     "trmprocessingHistory", "wsiCommonparam", "qdMetainfo"},
                                    kImagePropertiesVersion);
}

std::string CNOXXmlGenerator::CreateIMAGE_ANNOTATION() const
{
    return kDeclaration + EmptyRoot("annotation:annotationStore", {"xsi", "annotation", "marker"});
}

std::string CNOXXmlGenerator::CreateIMAGE_OVERLAY_ITEM() const
{
    return kDeclaration + EmptyRoot("overlay:contents", {"overlay"});
}

std::string CNOXXmlGenerator::CreateIMAGE_LUT() const { return kDeclaration + XML_LUT_ROOT; }

// Only the channel part depends on the device. Every other part gets the same image definition
// root, and the device type is not even checked for it.
std::string CNOXXmlGenerator::CreateREFERENCE_IMAGE_INFORMATION(const std::string& referencePart) const
{
    if (referencePart != kReferenceChannelPart) {
        return kDeclaration + EmptyRoot("base:imageDefinition", {"base"});
    }
    AssertKnownDevice(deviceType);
    if (deviceType == NOXW_DEVICE_LSM) {
        // The laser-scanning channel root carries its xsi:type from the start, so xsi has to be
        // declared with it; the camera root is left untyped.
        return kDeclaration +
               EmptyRoot("lsmimage:lsmChannel", {"xsi", "commonparam", "commonphase", "lsmimage"}, kNormalChannelType);
    }
    return kDeclaration + EmptyRoot("cameraimage:cameraChannel", {"xsi", "cameraimage", "commonparam", "commonphase"});
}

// NamespaceDeclaration is not used because it writes no spaces around the equals sign, and
// EmptyRoot would write a separate end tag; either would change the stored bytes.
std::string CNOXXmlGenerator::CreateEVENT_LIST() const
{
    // Stored as it stands, never re-serialised: its bytes are fixed.
    return std::string(kDeclaration) + "<event:eventList xmlns:event = \"" + NamespaceUri("event") + "\"/>";
}

std::string CNOXXmlGenerator::CreateFRAME_PROPERTIES() const
{
    AssertKnownDevice(deviceType);
    if (deviceType == NOXW_DEVICE_LSM) {
        return kDeclaration + EmptyRoot("lsmframe:frameProperties", {"xsi", "base", "commonframe", "commonparam",
                                                                     "lsmframe", "lsmparam", "marker", "roi"});
    }
    return kDeclaration +
           EmptyRoot("cameraframe:frameProperties", {"xsi", "base", "cameraframe", "commonframe", "root", "marker", "roi"});
}
