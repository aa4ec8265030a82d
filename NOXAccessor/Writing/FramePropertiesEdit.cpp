/*
 * Rewrites the image size, depth and bit count inside a frame-properties XML text.
 * EditFrameProperties parses the text into a DOM, lets SetChildren replace the matching values
 * under the root's image definitions, and writes the document back to a string. XML exceptions are
 * turned into result codes here and do not reach the caller.
 */
#include "NOXAccessor/Writing/FramePropertiesEdit.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <cstdio>

#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::RootElement;
using xercesc::DOMNode;

namespace {

// Marks a value the caller does not want changed; SetChildren skips such entries.
constexpr int32_t kKeepValue = -1;

// Pairs a qualified element name with its new value.
struct ValueOf {
    const char* element;
    int32_t value;
};

// Sets the children named in values; a kept value leaves its child as it is.
template <size_t N>
void SetChildren(DOMNode* parent, const ValueOf (&values)[N])
{
    // Only elements already present are changed; a missing one is not created. With width 512 and
    // depth -1, the width text becomes "512" and the depth text stays.
    ForEachChild(parent, [&](DOMNode* child) {
        for (const ValueOf& entry : values) {
            if (entry.value != kKeepValue && IsNamed(child, entry.element)) {
                child->setTextContent(C2X(std::to_string(entry.value)));
            }
        }
    });
}

}  // namespace

AC_Result EditFrameProperties(const std::string& xml, int32_t width, int32_t height, int32_t depth, int32_t bitCount,
                              std::string& text)
{
    try {
        // Xerces must be initialized before a parser is made. Its own try block keeps this failure
        // apart from a text that does not parse.
        XMLPlatformUtilsInitializeWithMutex();
    } catch (const xercesc::XMLException& error) {
        std::printf("Error during initialization! :\n%s\n", vordal::xml::XmlChToUtf8(error.getMessage()).c_str());
        return AC_RESULT_ILLEGAL_STATE;
    }
    try {
        // The parser owns the document, so it has to live until GetXML has written the text; root
        // points into it.
        const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
        xercesc::DOMElement* root = RootElement(parser->getDocument());
        if (root == nullptr) return AC_RESULT_FAILURE;
        const ValueOf image[] = {
            {"base:width", width}, {"base:height", height}, {"base:depth", depth}, {"base:bitCounts", bitCount}};
        const ValueOf channel[] = {{"commonframe:bitCounts", bitCount}};
        ForEachChild(root, [&](DOMNode* child) {
            if (IsNamed(child, "commonframe:imageDefinition")) {
                SetChildren(child, image);
            } else if (IsNamed(child, "commonframe:channelImageDefinition")) {
                SetChildren(child, channel);
            }
        });
        CNOXXmlGenerator::GetXML(*parser, text);
    } catch (const xercesc::SAXException&) {
        return AC_RESULT_FAILURE;
    } catch (const xercesc::XMLException&) {
        return AC_RESULT_FAILURE;
    } catch (const xercesc::DOMException&) {
        return AC_RESULT_FAILURE;
    }
    return AC_RESULT_SUCCESS;
}
