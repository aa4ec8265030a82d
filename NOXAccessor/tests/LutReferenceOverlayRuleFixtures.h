#pragma once
// Small documents shaped as the generator writes them, with gaps the rows
// fill: two channels' look-up tables (CH10's first, as a prefix match would
// find it; CH1's without an alpha plane and with a high-resolution
// percentage out of place), the reference-image texts of a laser-scanning
// device (channel 1 complete, channel 2 without name or device name) and a
// camera (channel 3), annotations of each kind with two colour bars, overlay
// items of both layers (one without attribute elements), and the bare roots
// of an annotation and an overlay section.
#include <string>
#include <vector>

#include "NOXAccessor/tests/LutReferenceOverlayRuleSupport.h"

namespace vordal::test {

inline std::string LutPlane(const std::string& plane, const std::string& body)
{
    return "<lut:" + plane + ">" + body + "</lut:" + plane + ">";
}

// A document whose root start tag also carries attributes (after its
// namespace declarations, as the generator writes them).
inline std::string WithRootAttributes(std::string document, const std::string& attributes)
{
    const size_t rootEnd = document.find('>', document.find("?>") + 2);
    return document.insert(rootEnd, attributes);
}

inline std::string LutDocument(const std::string& id, const std::string& body)
{
    return WithRootAttributes(SectionDocument("lut:LUT", {"lut"}, body),
                              " applicationVersion=\"1.1.1.1\" platformVersion=\"1.1.1.1\" id=\"" + id + "\"");
}

inline const std::string& Ch10Lut()
{
    static const std::string text =
        LutDocument("L10", "<lut:name>ten</lut:name><lut:resolution>256</lut:resolution><lut:linear>true</lut:linear>" +
                               LutPlane("red", "<lut:gamma>3</lut:gamma>") + "<lut:data>00000000</lut:data>");
    return text;
}

inline const std::string& Ch1Lut()
{
    static const std::string text = LutDocument(
        "L1",
        "<lut:name>one</lut:name><lut:resolution>4096</lut:resolution><lut:linear>true</lut:linear>" +
            LutPlane("all", "<lut:gamma>1</lut:gamma>") +
            LutPlane("red",
                     "<lut:intensity>1.25</lut:intensity><lut:contrast>0.5</lut:contrast><lut:gamma>2.2</lut:gamma>"
                     "<lut:highlight>4000</lut:highlight><lut:highlightPercent>99</lut:highlightPercent>"
                     "<lut:shadow>12</lut:shadow><lut:shadowPercent>1</lut:shadowPercent>") +
            LutPlane("green",
                     "<lut:highlight>7</lut:highlight><lut:highlightPercent>98</lut:highlightPercent>"
                     "<lut:shadow>0</lut:shadow><lut:shadowPercent>0</lut:shadowPercent>"
                     "<lut:highlightHighResolutionPercent>97.5</lut:highlightHighResolutionPercent>") +
            LutPlane("blue", "<lut:gamma>1</lut:gamma>") + "<lut:data>ff000000</lut:data>");
    return text;
}

// The LUT tables with CH10 first and the row's document as CH1's.
inline std::string LutTableWith(const std::string& ch1) { return nox::LutListBody({{"CH10", Ch10Lut()}, {"CH1", ch1}}); }

// The reference-image texts: LSM channel 1, its definition, channel 2, its
// definition (no colour type); CAMERA channel 3 and its definition.
inline std::string ReferenceChannelDocument(const std::string& root, const std::string& attributes,
                                            const std::string& body)
{
    return WithRootAttributes(
        SectionDocument(root, {root.substr(0, root.find(':')), "commonphase", "commonparam", "xsi"}, body), attributes);
}

inline std::string ReferenceLength(const std::string& x)
{
    return "<commonphase:length><commonparam:x>" + x + "</commonparam:x><commonparam:y>" + x +
           "</commonparam:y><commonparam:z>0</commonparam:z></commonphase:length>"
           "<commonphase:pixelUnit><commonphase:x>MICRO_METER</commonphase:x><commonphase:y>MICRO_METER</commonphase:y>"
           "<commonphase:z>MICRO_METER</commonphase:z></commonphase:pixelUnit>";
}

inline std::string ReferenceDefinition(const std::string& body)
{
    return SectionDocument("base:imageDefinition", {"base"}, body);
}

enum ReferenceSlot { kLsmChannel1, kLsmDefinition1, kLsmChannel2, kLsmDefinition2, kCameraChannel3, kCameraDefinition3 };

inline const std::vector<std::string>& ReferenceTexts()
{
    static const std::vector<std::string> texts = {
        ReferenceChannelDocument("lsmimage:lsmChannel",
                                 " xsi:type=\"lsmimage:NormalChannel\" id=\"1\" order=\"1\" enable=\"true\"",
                                 "<commonphase:name>Ch1</commonphase:name>" + ReferenceLength("0.5") +
                                     "<commonphase:deviceName>PMT1</commonphase:deviceName>"),
        ReferenceDefinition("<base:colorType>GlayScale</base:colorType><base:width>512</base:width>"
                            "<base:height>256</base:height><base:depth>1</base:depth><base:bitCounts>8</base:bitCounts>"),
        ReferenceChannelDocument("lsmimage:lsmChannel",
                                 " xsi:type=\"lsmimage:NormalChannel\" id=\"2\" order=\"2\" enable=\"true\"",
                                 ReferenceLength("0.5")),
        ReferenceDefinition("<base:width>512</base:width><base:height>256</base:height><base:depth>2</base:depth>"
                            "<base:bitCounts>12</base:bitCounts>"),
        ReferenceChannelDocument("cameraimage:cameraChannel", " id=\"3\" order=\"1\" enable=\"true\"",
                                 ReferenceLength("0.25") +
                                     "<commonphase:offset x=\"10\" y=\"-1\"/><commonphase:deviceName>CCD</commonphase:deviceName>"
                                     "<commonphase:depth>2</commonphase:depth><commonphase:bitCount>12</commonphase:bitCount>"
                                     "<commonphase:colorType>GlayScale</commonphase:colorType>"),
        ReferenceDefinition("<base:colorType>GlayScale</base:colorType><base:width>640</base:width>"
                            "<base:height>480</base:height><base:depth>2</base:depth><base:bitCounts>12</base:bitCounts>"),
    };
    return texts;
}

// The reference-image records of the texts as stored (LSM first).
inline std::string ReferenceBodyOf(const std::vector<std::string>& texts)
{
    return nox::ReferenceListBody({{"LSM", {{texts[kLsmChannel1], texts[kLsmDefinition1]},
                                            {texts[kLsmChannel2], texts[kLsmDefinition2]}}},
                                   {"CAMERA", {{texts[kCameraChannel3], texts[kCameraDefinition3]}}}});
}

template <ReferenceSlot slot>
const std::string& ReferenceText()
{
    return ReferenceTexts()[slot];
}

// The reference records with the row's document in the slot.
template <ReferenceSlot slot>
std::string ReferenceBodyWith(const std::string& document)
{
    std::vector<std::string> texts = ReferenceTexts();
    texts[slot] = document;
    return ReferenceBodyOf(texts);
}

inline std::string AnnotationDocument(const std::string& body)
{
    return SectionDocument("annotation:annotationStore", {"annotation", "marker", "xsi"}, body);
}

inline std::string FixtureAnnotation(const std::string& kind, const std::string& name, const std::string& objectId,
                                     const std::string& region, const std::string& after)
{
    return "<annotation:annotation xsi:type=\"annotation:" + kind + "Annotation\" name=\"" + name +
           "\" objectId=\"" + objectId + "\">" + region + "<marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<annotation:annotationType>" + kind + "</annotation:annotationType>" + after + "</annotation:annotation>";
}

inline std::string FixtureRegion(const std::string& type, const std::string& shape, const std::string& coordinates)
{
    return "<marker:regionInfo xsi:type=\"marker:" + type + "\"><marker:shape>" + shape + "</marker:shape>" +
           coordinates + "</marker:regionInfo>";
}

// Text a4 (with text) and a5 (without), arrow a2, scale a3; colour bars a1
// (far corner, 50 x 80 pixels of 1000 x 800) and b2, stored in bar units.
inline const std::string& AnnotationSection()
{
    static const std::string text = AnnotationDocument(
        "<annotation:annotations>" +
        FixtureAnnotation("Text", "label", "a4",
                          FixtureRegion("pointRegion", "Point", "<marker:coordinates x=\"12\" y=\"34\"/>"),
                          "<annotation:text>5 \xc2\xb5m</annotation:text>") +
        FixtureAnnotation("Text", "blank", "a5",
                          FixtureRegion("pointRegion", "Point", "<marker:coordinates x=\"1\" y=\"2\"/>"), "") +
        FixtureAnnotation("Arrow", "arrow", "a2",
                          FixtureRegion("lineRegion", "Line", "<marker:coordinates x1=\"0\" y1=\"0\" x2=\"5\" y2=\"7\"/>"),
                          "") +
        FixtureAnnotation("Scale", "scale", "a3",
                          FixtureRegion("lineRegion", "Line",
                                        "<marker:coordinates x1=\"10\" y1=\"20\" x2=\"110\" y2=\"20\"/>"),
                          "<annotation:textPosition x=\"60\" y=\"10\"/>") +
        "</annotation:annotations><annotation:auxiliaries>" +
        FixtureAnnotation("ColorBar", "bar", "a1",
                          FixtureRegion("rectangleRegion", "Rectangle",
                                        "<marker:coordinates x=\"1\" y=\"1\" width=\"500\" height=\"1000\"/>"),
                          "") +
        FixtureAnnotation("ColorBar", "other", "b2",
                          FixtureRegion("rectangleRegion", "Rectangle",
                                        "<marker:coordinates x=\"0\" y=\"1\" width=\"333\" height=\"500\"/>"),
                          "") +
        "</annotation:auxiliaries>");
    return text;
}

inline const std::string& BareAnnotationRoot()
{
    static const std::string text = AnnotationDocument("");
    return text;
}

inline std::string OverlayDocument(const std::string& body)
{
    return SectionDocument("overlay:contents", {"overlay"}, body);
}

// Top-layer item o1 with every element, middle-layer o1 without font name,
// styles or line style, middle-layer o3 without attribute elements.
inline const std::string& OverlaySection()
{
    static const std::string text = OverlayDocument(
        "<overlay:topLayer id=\"item1\"><overlay:objectId>o1</overlay:objectId>"
        "<overlay:overlayType>Annotation</overlay:overlayType><overlay:textAttribute>"
        "<overlay:facename>Arial</overlay:facename><overlay:size>12</overlay:size>"
        "<overlay:color red=\"1\" green=\"2\" blue=\"3\"/><overlay:style>Italic</overlay:style>"
        "<overlay:fillBackground>true</overlay:fillBackground></overlay:textAttribute><overlay:lineAttribute>"
        "<overlay:color red=\"4\" green=\"5\" blue=\"6\"/><overlay:width>2</overlay:width>"
        "<overlay:style>Dash</overlay:style></overlay:lineAttribute></overlay:topLayer>"
        "<overlay:middleLayer id=\"item2\"><overlay:objectId>o1</overlay:objectId>"
        "<overlay:overlayType>Auxiliary</overlay:overlayType><overlay:textAttribute><overlay:size>9</overlay:size>"
        "<overlay:color red=\"0\" green=\"0\" blue=\"0\"/><overlay:fillBackground>false</overlay:fillBackground>"
        "</overlay:textAttribute><overlay:lineAttribute><overlay:color red=\"0\" green=\"0\" blue=\"0\"/>"
        "<overlay:width>0</overlay:width></overlay:lineAttribute></overlay:middleLayer>"
        "<overlay:middleLayer id=\"\"><overlay:objectId>o3</overlay:objectId>"
        "<overlay:overlayType>Custom</overlay:overlayType></overlay:middleLayer>");
    return text;
}

inline const std::string& BareOverlayRoot()
{
    static const std::string text = OverlayDocument("");
    return text;
}

// The XML body of an annotation or overlay document.
inline std::string XmlBodyWith(const std::string& document) { return nox::XmlBody(document); }

}  // namespace vordal::test
