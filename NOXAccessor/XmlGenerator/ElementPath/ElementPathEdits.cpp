// Single values edited in place in a stored image-properties text by element
// path. The text is rewritten only when the stored value differs.
#include <cmath>

#include "CommonUtil/LocaleFreeNumbers.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/ElementPath/ElementPaths.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::kCameraExposureIdLevel;
using vordal::xmlgen::kZoomMagnificationLevels;
using vordal::xmlgen::kZoomMagnificationPath;
using vordal::xmlgen::NodeName;
using vordal::xmlgen::SetElementAttribute;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

using Record = CNOXXmlGenerator::strElement;
using Context = CNOXXmlGenerator::ElementPathContext;

// Each count is the number of names in the path it is used with, and must change with it:
// EditCameraExposureMode, for example, lists four names.
constexpr uint8_t kExposureModeLevels = 4;
constexpr uint8_t kAutoExposureLevels = 5;
constexpr uint8_t kAutoExposureValueLevels = 6;

// Serialises the whole document over the caller's string. The length the caller passed in
// describes the old text, so a following edit of the same string needs its new size.
void WriteBack(Context& context) { CNOXXmlGenerator::GetXML(*context.parser, *context.xmlOut); }

// Replaces node in its parent by a new element of the same name holding only
// text (the old attributes and children go with it), then rewrites the text.
void ReplaceElement(DOMNode* node, const std::string& text, Context& context)
{
    DOMElement* fresh = CreateElement(context.document, NodeName(node));
    fresh->appendChild(context.document->createTextNode(C2X(text)));
    // replaceChild hands back the detached old node, which is released at once. Neither node nor
    // anything below it may be used after this line.
    node->getParentNode()->replaceChild(fresh, node)->release();
    WriteBack(context);
}

// The found handlers in this group return true when the element was met, whether or not its text
// had to change. An equal value leaves the caller's string byte for byte as it was.
bool EditTextFound(const Record&, int32_t, DOMNode* node, Context& context)
{
    // std::get throws if newValue holds another type, so the value type given to RunEdit must be
    // the one the handler asks for: string here, and bool, int32_t or double in the handlers
    // below.
    const std::string& newText = std::get<std::string>(context.newValue);
    if (TextContent(node) != newText) ReplaceElement(node, newText, context);
    return true;
}

bool EditFlagFound(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string newText = ToBoolStr(std::get<bool>(context.newValue));
    // The comparison is on the exact text: a stored "1" differs from "true" and is rewritten.
    if (TextContent(node) != newText) ReplaceElement(node, newText, context);
    return true;
}

bool EditIntegerFound(const Record&, int32_t, DOMNode* node, Context& context)
{
    const int32_t value = std::get<int32_t>(context.newValue);
    // Numbers are compared, not texts, so a stored text that parses to the wanted value keeps its
    // own spelling.
    if (ParseLeadingInt32(TextContent(node)) != value) ReplaceElement(node, ToStr(value), context);
    return true;
}

// The text the element holds afterwards.
std::string EditDouble(DOMNode* node, Context& context)
{
    const double value = std::get<double>(context.newValue);
    std::string text = TextContent(node);
    const double stored = ParseDecimalPointOrComma(text);
    // A NaN on either side always leads to a rewrite, since it equals nothing.
    if (stored != value || std::isnan(stored) || std::isnan(value)) {
        // The value is rounded to one decimal: 12.34 is stored as "12.3". The caller therefore
        // gets the text back, because value itself may not be what the element now holds.
        text = ToOneDecimalStr(value);
        ReplaceElement(node, text, context);
    }
    return text;
}

bool EditDoubleFound(const Record&, int32_t, DOMNode* node, Context& context)
{
    EditDouble(node, context);
    return true;
}

bool EditINDUSTRY_ZoomMagnification_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = EditDouble(node, context);
    // A later read must not answer the value the text no longer holds.
    CCameraParamData& camera = context.generator->GetCameraParam();
    // The cached number is taken from the text, not from newValue: after an edit to 12.34 it
    // becomes 12.3, the same as a fresh read would give. With nothing cached there is nothing to
    // update, as the next read searches the text itself.
    if (camera.hasZoomMagnification) camera.zoomMagnification = ParseDecimalPointOrComma(text);
    return true;
}

bool EditCameraExposureMode_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string& newText = std::get<std::string>(context.newValue);
    if (TextContent(node) != newText) {
        // Setting the text in place keeps the element and its attributes, unlike ReplaceElement,
        // which drops them.
        node->setTextContent(C2X(newText));
        WriteBack(context);
    }
    return true;
}

bool EditCameraAeInfo_locked_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::optional<std::string> locked = AttributeText(node->getAttributes(), "locked");
    // The attribute is changed but never added: without it the handler returns false and the text
    // stays untouched.
    if (!locked.has_value()) return false;
    const std::string newText = ToBoolStr(std::get<bool>(context.newValue));
    if (*locked != newText) {
        // The cast holds because only elements have attributes, and one was found on this node.
        SetElementAttribute(static_cast<DOMElement*>(node), "locked", newText);
        WriteBack(context);
    }
    return true;
}

// One edit of xml: its first length bytes are searched along record.
template <typename Value>
bool RunEdit(CNOXXmlGenerator* generator, const Record& record, std::string& xml, int32_t length,
             const std::string& channelId, Value value)
{
    // Checked before the search so that it cannot run past the end of xml. If an edit is made, the
    // whole string is replaced, so bytes beyond length do not survive it.
    VORDAL_ASSERT(length >= 0 && static_cast<size_t>(length) <= xml.size());
    Context context;
    context.generator = generator;
    context.channelId = channelId;
    context.newValue = std::move(value);
    // The same string is both the input and the target of WriteBack, which is how an edit reaches
    // the caller.
    context.xmlOut = &xml;
    return CNOXXmlGenerator::FindXmlElement(context, record, xml.data(), length);
}

// One camera exposure value below "cameraparam:autoExposure" or
// "cameraparam:manualExposure" of the channel.
#define VORDAL_EXPOSURE_VALUE_EDIT(group, element, found)                                              \
    static const char* const strNames[] = VORDAL_CAMERA_EXPOSURE_PATH(group, element);             \
    static const Record record{kAutoExposureValueLevels, strNames, kCameraExposureIdLevel,         \
                               CNOXXmlGenerator::FinxXmlElement_Match_IdString, found};             \
    return RunEdit(this, record, xml, length, channelId, value)

}  // namespace

bool CNOXXmlGenerator::EditEnableDisplayPhoton(std::string& xml, int32_t length, const std::string& channelId,
                                               const std::string& newText)
{
    // The array is static because the static record below keeps a pointer to it across calls.
    static const char* const strNames[] = VORDAL_CHANNEL_PRODUCT_PATH("qdCommonphase:enableDisplayPhoton");
    static const strElement record{vordal::xmlgen::kChannelProductLevels, strNames,
                                   vordal::xmlgen::kChannelProductIdLevel, FinxXmlElement_Match_IdString,
                                   EditTextFound};
    return RunEdit(this, record, xml, length, channelId, newText);
}

bool CNOXXmlGenerator::EditINDUSTRY_ZoomMagnification(std::string& xml, int32_t length, double value)
{
    // This value does not belong to a channel, so the record has id level 0 and no matcher, and
    // the channel id passed on is empty.
    static const strElement record{kZoomMagnificationLevels, kZoomMagnificationPath, 0, nullptr,
                                   EditINDUSTRY_ZoomMagnification_found};
    return RunEdit(this, record, xml, length, std::string(), value);
}

bool CNOXXmlGenerator::EditCameraExposureMode(std::string& xml, int32_t length, const std::string& newText)
{
    static const char* const strNames[] = {"commonimage:acquisition", "commonimage:imagingParam",
                                           "cameraparam:exposureMode", "cameraparam:mode"};
    // Not tied to a channel either: no matcher and an empty channel id.
    static const strElement record{kExposureModeLevels, strNames, 0, nullptr, EditCameraExposureMode_found};
    return RunEdit(this, record, xml, length, std::string(), newText);
}

bool CNOXXmlGenerator::EditCameraAeInfo_locked(std::string& xml, int32_t length, const std::string& channelId,
                                               bool locked)
{
    // The path ends at the autoExposure element itself, since the value edited is an attribute on
    // it and not the text of a child. That makes it one level shorter than the paths of the
    // exposure values below.
    static const char* const strNames[] = VORDAL_CAMERA_EXPOSURE_PATH("cameraparam:autoExposure");
    static const strElement record{kAutoExposureLevels, strNames, kCameraExposureIdLevel,
                                   FinxXmlElement_Match_IdString, EditCameraAeInfo_locked_found};
    return RunEdit(this, record, xml, length, channelId, locked);
}

bool CNOXXmlGenerator::EditCameraAeInfo_sflMode(std::string& xml, int32_t length, const std::string& channelId,
                                                bool value)
{
    // The macro supplies the rest of the body, return included. It uses the names xml, length,
    // channelId and value from the method around it, so these parameters cannot be renamed alone.
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:sflMode", EditFlagFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_autoExposureType(std::string& xml, int32_t length,
                                                         const std::string& channelId, const std::string& newText)
{
    // The macro expects a variable called value, which this alias provides.
    const std::string& value = newText;
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:autoExposureType", EditTextFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_targetValue(std::string& xml, int32_t length, const std::string& channelId,
                                                    int32_t value)
{
    // The handler has to fit the type of value: EditIntegerFound takes int32_t, and a double here
    // would make its std::get throw.
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:targetValue", EditIntegerFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_exposureAdjustment(std::string& xml, int32_t length,
                                                           const std::string& channelId, int32_t value)
{
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:exposureAdjustment", EditIntegerFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_maxExposureTime(std::string& xml, int32_t length,
                                                        const std::string& channelId, double value)
{
    // EditDoubleFound keeps one decimal, so 250.26 is stored as "250.3".
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:maxExposureTime", EditDoubleFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_spotSize(std::string& xml, int32_t length, const std::string& channelId,
                                                 double value)
{
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:autoExposure", "cameraparam:spotSize", EditDoubleFound);
}

bool CNOXXmlGenerator::EditCameraAeInfo_manualExposureTime(std::string& xml, int32_t length,
                                                           const std::string& channelId, double value)
{
    // The one exposure value here that sits below manualExposure. That group has the same depth as
    // autoExposure, so the macro's level counts fit both.
    VORDAL_EXPOSURE_VALUE_EDIT("cameraparam:manualExposure", "cameraparam:exposureTime", EditDoubleFound);
}
