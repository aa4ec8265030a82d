#include "NOXAccessor/fuzz/XmlGeneratorExercise.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <functional>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace vordal::xmlgen {

namespace {

// Runs one call; true when the generator refused the text.
bool Refused(const std::function<void()>& call)
{
    try {
        call();
        return false;
    } catch (const xercesc::SAXParseException&) {
    } catch (const xercesc::XMLException&) {
    } catch (const xercesc::DOMException&) {
    } catch (const char*) {
    }
    return true;
}

}  // namespace

XmlGeneratorExerciseSummary ExerciseXmlGenerator(const std::string& text)
{
    CNOXXmlGenerator generator;
    const char* data = text.data();
    const auto length = static_cast<int32_t>(text.size());
    int32_t width = 0;
    int32_t height = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { generator.ReadDateTime(data, length); },
        [&] { generator.ReadSystemInfo(data, length); },
        [&] { generator.ReadWorkInfo(data, length); },
        [&] { generator.ReadWorkListTags(data, length); },
        [&] { generator.ReadIdInfo(data, length); },
        [&] { generator.ReadImageSize(data, length, width, height); },
        [&] {
            std::string xml = text;
            generator.EditWorkTagList(xml);
            generator.AddWorkTagList(xml, {L"t"});
        },
        [&] {
            std::string xml = text;
            generator.EditParentIdList(xml);
            generator.AddParentIdList(xml, {L"p"});
        },
        [&] {
            std::string xml = text;
            generator.EditIdInfo(xml, L"id");
            generator.AddIdInfo(xml, L"id", L"i");
        },
        [&] {
            const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
            CNOXXmlGenerator::AddOverwriteElement(*parser, "fileinfo:comment", "c");
            std::string out;
            CNOXXmlGenerator::GetXML(*parser, out);
        },
        [&] { generator.ReadAxes(data, length); },
        [&] { generator.ReadAcquisitionAxes(data, length); },
        [&] { generator.ReadMicroscopeConfiguration(data, length); },
        [&] { generator.ReadObjectiveLensInfo(data, length); },
        [&] { generator.ReadWsiCommonparamSampleInfo(data, length); },
        [&] { generator.ReadWsiCommonparamScanInfo(data, length); },
        [&] { generator.ReadWsiCommonparamMacroImageInfo(data, length); },
        [&] {
            const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
            for (const xercesc::DOMElement* roi : ElementsByName(parser->getDocument(), "roi:ROI")) {
                generator.ReadNodeRoi(parser->getDocument(), roi);
            }
        },
        [&] {
            std::string xml = text;
            if (generator.ConvertAnnotationToScreen(width, height, xml)) generator.ConvertAnnotationToBar(7, 5, xml);
        },
        [&] {
            // A text without the anchor elements is refused by an assertion,
            // which is this edit's answer to any section but image properties.
            std::string xml = text;
            for (const bool imageInfoAxis : {true, false}) {
                try {
                    generator.CreateAxis(imageInfoAxis, "ZSTACK", xml);
                } catch (const char*) {
                }
            }
        },
    };
    XmlGeneratorExerciseSummary summary;
    for (const auto& call : calls) {
        ++summary.calls;
        if (Refused(call)) {
            ++summary.refused;
        }
    }
    return summary;
}

}  // namespace vordal::xmlgen
