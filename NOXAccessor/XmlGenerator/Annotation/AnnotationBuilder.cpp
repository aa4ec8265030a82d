// The annotation section: text, arrow and scale annotations under
// "annotation:annotations", colour bars under "annotation:auxiliaries".
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/XmlGenerator/Roi/RectFields.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::RectCoordinateToInt32;
using vordal::xmlgen::RectSizeToInt32;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// One row of a lookup table: FindText compares word and hands out text. Both point to string
// literals, so a returned pointer stays valid for the whole run.
struct WordMapping {
    const char* word;
    const char* text;
};

// The right-hand words are written as the annotation type and also form the xsi:type, so "SCALE"
// gives "Scale" and then "annotation:ScaleAnnotation". AddNodeAnnotation branches on these words,
// so a change here must be repeated in its comparisons.
constexpr WordMapping kAnnotationTypes[] = {
    {"COLOR_BAR", "ColorBar"}, {"SCALE", "Scale"}, {"TEXT", "Text"}, {"GRID", "Grid"}, {"ARROW", "Arrow"},
};

// The shape word is independent of the region's xsi:type, which the section writers choose by
// annotation type. A stored "POLYGON" is written as "Rectangle".
constexpr WordMapping kAnnotationShapes[] = {
    {"POLYGON", "Rectangle"},
    {"LINE", "Line"},
    {"POINT", "Point"},
};

// Unlike the two tables above, this one need not be complete, because ConvertOverlayType passes
// unlisted words through.
constexpr WordMapping kOverlayTypes[] = {
    {"ANNOTATION", "Annotation"},
    {"AUXILIARY", "Auxiliary"},
    {"UNKNOWN", "Unknown"},
};

// Must equal the text of the COLOR_BAR row. Both section writers test against it, one to skip and
// one to keep; if the words differed, a colour bar would be dropped by the first and ignored by
// the second.
constexpr char kColorBar[] = "ColorBar";
constexpr size_t kLinePointCount = 2;

// Taking the array by reference lets the row count be deduced, so a table can grow without a
// separate size. The comparison is exact and case-sensitive, and nullptr means no row matched; the
// caller decides whether that is an error.
template <size_t N>
const char* FindText(const WordMapping (&rows)[N], const std::string& word)
{
    for (const WordMapping& row : rows) {
        if (word == row.word) return row.text;
    }
    return nullptr;
}

// A line from the first to the second point; fewer points are an internal
// assertion rather than a read past the list.
void AppendFirstLine(DOMDocument* document, DOMElement* region, const std::vector<CPointData>& points)
{
    VORDAL_ASSERT(points.size() >= kLinePointCount);
    CNOXXmlGenerator::AppendElementLine(document, region, points[0].x, points[0].y, points[1].x, points[1].y);
}

}  // namespace

// Returns a copy, so changes to it do not reach the model. An unknown id gives a default-built
// annotation rather than an error, which the caller cannot tell apart from a stored default one.
CAnnotationData CNOXXmlGenerator::GetAnnotationRoi(const std::string& id) const
{
    const auto found = annotationMap.find(id);
    return found == annotationMap.end() ? CAnnotationData() : found->second;
}

// Both words must be in the tables. Each lookup is asserted before its assignment because a
// std::string must not be assigned from a null pointer.
void CNOXXmlGenerator::ConvertAnnotationTypeAndShape(const CAnnotationData& annotation, std::string& type,
                                                     std::string& shape)
{
    const char* typeText = FindText(kAnnotationTypes, annotation.type);
    VORDAL_ASSERT(typeText != nullptr);
    type = typeText;
    const char* shapeText = FindText(kAnnotationShapes, annotation.shape);
    VORDAL_ASSERT(shapeText != nullptr);
    shape = shapeText;
}

// Expects the converted word, not the stored one: "Text" gives "annotation:TextAnnotation", while
// "TEXT" would give a type name in the wrong case.
std::string CNOXXmlGenerator::ConvertAnnotationXsiType(const std::string& type)
{
    return "annotation:" + type + "Annotation";
}

// "AUXILIARY" becomes "Auxiliary", but a word without a row is written as it stands instead of
// tripping an assertion.
std::string CNOXXmlGenerator::ConvertOverlayType(const std::string& overlayType)
{
    const char* text = FindText(kOverlayTypes, overlayType);
    return text == nullptr ? overlayType : text;
}

// Hands back two elements: the region is already a child of the annotation, but the annotation has
// no parent yet. The caller must fill the region and then either attach the annotation through
// AppendElementCoordinateSystemAnnotationType or release it.
void CNOXXmlGenerator::GetNodeAnnotation(DOMDocument* document, const std::string& objectId,
                                         const CAnnotationData& annotation, DOMElement*& annotationElement,
                                         DOMElement*& regionElement)
{
    std::string type;
    std::string shape;
    ConvertAnnotationTypeAndShape(annotation, type, shape);
    annotationElement = CreateElement(document, "annotation:annotation");
    SetElementAttribute(annotationElement, "xsi:type", ConvertAnnotationXsiType(type));
    SetElementAttribute(annotationElement, "name", annotation.name);
    SetElementAttribute(annotationElement, "objectId", objectId);
    regionElement = CreateElement(document, "marker:regionInfo");
    annotationElement->appendChild(regionElement);
}

// Call this once the region is filled. It puts the coordinate system and the type behind the
// region and then attaches the annotation to the section; whatever the caller appends to the
// annotation afterwards comes after the type.
void CNOXXmlGenerator::AppendElementCoordinateSystemAnnotationType(DOMDocument* document, const std::string& type,
                                                                   DOMElement* parent, DOMElement* annotationElement)
{
    AppendElement(document, annotationElement, "marker:coordinateSystem", "XY");
    AppendElement(document, annotationElement, "annotation:annotationType", type);
    parent->appendChild(annotationElement);
}

// Writes one element for each text, arrow and scale annotation. The branches differ in the region
// type, in how many points they need (one for a text, two for an arrow or scale) and in what
// follows the annotation type.
void CNOXXmlGenerator::AddNodeAnnotation(DOMDocument* document, DOMElement* parent) const
{
    for (const auto& [objectId, annotation] : annotationMap) {
        std::string type;
        std::string shape;
        ConvertAnnotationTypeAndShape(annotation, type, shape);
        if (type == kColorBar) continue;  // written with the auxiliaries

        DOMElement* element = nullptr;
        DOMElement* region = nullptr;
        GetNodeAnnotation(document, objectId, annotation, element, region);
        AppendElement(document, region, "marker:shape", shape);
        if (type == "Text") {
            // Only the first point places a text; further points are ignored. The check comes
            // before points[0] is read.
            VORDAL_ASSERT(!annotation.points.empty());
            SetElementAttribute(region, "xsi:type", "marker:pointRegion");
            AppendElementPoint(document, region, annotation.points[0].x, annotation.points[0].y);
            AppendElementCoordinateSystemAnnotationType(document, type, parent, element);
            // Appended after the helper call so that the text follows the annotation type. The
            // element is already in the tree by then, but it can still take children.
            AppendElement(document, element, "annotation:text", annotation.text);
        } else if (type == "Arrow") {
            SetElementAttribute(region, "xsi:type", "marker:lineRegion");
            AppendFirstLine(document, region, annotation.points);
            AppendElementCoordinateSystemAnnotationType(document, type, parent, element);
        } else if (type == "Scale") {
            SetElementAttribute(region, "xsi:type", "marker:lineRegion");
            AppendFirstLine(document, region, annotation.points);
            // Created here but appended only after the helper has run, so that the position stands
            // behind the annotation type, as the text does for text annotations.
            DOMElement* textPosition = CreateElement(document, "annotation:textPosition");
            SetElementAttribute(textPosition, "x", annotation.textPosition.x);
            SetElementAttribute(textPosition, "y", annotation.textPosition.y);
            AppendElementCoordinateSystemAnnotationType(document, type, parent, element);
            element->appendChild(textPosition);
        } else {
            // A grid has no place in the section; its unattached element goes.
            element->release();
        }
    }
}

// Walks the same map as AddNodeAnnotation with the test reversed, so an entry lands in at most one
// section. Type and shape are converted before the test, so a word missing from the tables trips
// the assertion here even for an entry this section would skip.
void CNOXXmlGenerator::AddNodeAuxiliarie(DOMDocument* document, DOMElement* parent) const
{
    for (const auto& [objectId, annotation] : annotationMap) {
        std::string type;
        std::string shape;
        ConvertAnnotationTypeAndShape(annotation, type, shape);
        if (type != kColorBar) continue;

        DOMElement* element = nullptr;
        DOMElement* region = nullptr;
        GetNodeAnnotation(document, objectId, annotation, element, region);
        AppendElement(document, region, "marker:shape", shape);
        SetElementAttribute(region, "xsi:type", "marker:rectangleRegion");
        // The points are reduced to one rectangle and narrowed to 32 bits first, because the unit
        // conversion works in place on 32-bit values.
        const CMN_RECT rect = ToRect(annotation.points);
        int32_t x = RectCoordinateToInt32(rect.x);
        int32_t y = RectCoordinateToInt32(rect.y);
        int32_t width = RectSizeToInt32(rect.width);
        int32_t height = RectSizeToInt32(rect.height);
        // Turns pixels into a corner code and ten-thousandths. In a 1000 by 500 image, a bar at
        // (900, 0) sized 100 by 500 becomes code (1, 0) with size 1000 by 10000.
        ConvertAnnotationColorBarCoordinatesToBar(imageInfo.width, imageInfo.height, x, y, width, height);
        AppendElementRect(document, region, x, y, width, height);
        AppendElementCoordinateSystemAnnotationType(document, type, parent, element);
    }
}

// The section element is written even when no annotation qualifies. The root must already exist as
// the document's first child, since the section is appended to that node.
void CNOXXmlGenerator::AddNodeAnnotations(DOMDocument* document) const
{
    DOMElement* annotations = CreateElement(document, "annotation:annotations");
    AddNodeAnnotation(document, annotations);
    document->getFirstChild()->appendChild(annotations);
}

// Needs the root in place just as AddNodeAnnotations does, and also leaves an empty section when
// there are no colour bars.
void CNOXXmlGenerator::AddNodeAuxiliaries(DOMDocument* document) const
{
    DOMElement* auxiliaries = CreateElement(document, "annotation:auxiliaries");
    AddNodeAuxiliarie(document, auxiliaries);
    document->getFirstChild()->appendChild(auxiliaries);
}
