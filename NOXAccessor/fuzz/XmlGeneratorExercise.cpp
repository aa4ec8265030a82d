/*
 * Drives one metadata generator over a single text through an ordered list of closures, and counts
 * how many ran and how many were refused. The closures share the generator and the width and
 * height variables, so what an earlier read stores, such as channels, feeds later edits;
 * reordering the list changes what those edits work on. In-place edits run on their own copy of
 * the text, so the input stays the same for the next closure. For the reference readers the text
 * is also written to disk and reached through two nested lists.
 */
#include "NOXAccessor/fuzz/XmlGeneratorExercise.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/Writing/FramePropertiesEdit.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "tests/fuzz/FuzzEntry.h"

namespace vordal::xmlgen {

namespace {

// Runs one call; true when the generator refused the text.
bool Refused(const std::function<void()>& call)
{
    // The empty handlers fall through to the final return true. An exception of another type, such
    // as std::runtime_error, is not caught and leaves ExerciseXmlGenerator, which is how a fault
    // is told from a refusal.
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

// The stream is tested once after the write, which also covers a failed open. The runtime_error is
// not among the types Refused catches, so a disk problem is not counted as a refusal.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Names go into the attribute unescaped, so they must not hold quotes, ampersands or angle
// brackets. The names passed here are paths in the scratch folder.
std::string ReferenceList(const std::vector<std::string>& names)
{
    std::string list = "<list>";
    for (const std::string& name : names) list += "<entry name=\"" + name + "\"/>";
    return list + "</list>";
}

// Writes text as the one listed document, ended by a zero byte as the
// accessor writes it, into a folder of the process, and returns the main
// list over a device list that names it twice (as a channel, then as the
// definition after it).
std::string ReferenceListOver(const std::string& text)
{
    // The folder is created on the first call and kept for later ones. Both files are truncated
    // and rewritten each time, so a returned list describes the latest text only.
    static const vordal::fuzz::ScratchFolder folder;
    const std::string document = (folder.path() / "document.xml").string();
    const std::string device = (folder.path() / "device.xml").string();
    // The zero byte is built with an explicit count because appending the literal "\0" would add
    // nothing.
    WriteBytes(document, text + std::string(1, '\0'));
    WriteBytes(device, ReferenceList({document, document}));
    return ReferenceList({device});
}

}  // namespace

XmlGeneratorExerciseSummary ExerciseXmlGenerator(const std::string& text)
{
    CNOXXmlGenerator generator;
    const char* data = text.data();
    // The readers take a 32-bit length, so the text must be no longer than INT32_MAX bytes.
    const auto length = static_cast<int32_t>(text.size());
    // Shared by several closures: the image size read fills them, the annotation conversion uses
    // them later, and the reference reads may replace them. They begin at 0 in case the first read
    // is refused.
    int32_t width = 0;
    int32_t height = 0;
    // One entry counts as one call however many generator methods it runs, and an exception that
    // leaves an entry skips the rest of that entry. Methods are therefore grouped where the second
    // builds on the first.
    const std::vector<std::function<void()>> calls = {
        [&] { generator.ReadDateTime(data, length); },
        [&] { generator.ReadSystemInfo(data, length); },
        [&] { generator.ReadWorkInfo(data, length); },
        [&] { generator.ReadWorkListTags(data, length); },
        [&] { generator.ReadIdInfo(data, length); },
        [&] { generator.ReadImageSize(data, length, width, height); },
        [&] {
            // The edits change the string in place, so they get a copy; the add then works on what
            // the edit left.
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
        [&] { generator.ReadScannerSettings(data, length); },
        [&] { generator.ReadPMTInfo(data, length); },
        [&] { generator.ReadIndustryInfo(data, length); },
        [&] { generator.ReadIndustryHeightSettings(data, length); },
        [&] { generator.ReadIndustryDailyCheckInfo(data, length); },
        [&] { generator.ReadCameraParamInfo(data, length); },
        [&] { generator.ReadCameraAeInfo(data, length); },
        [&] {
            generator.ReadLaserInfo(data, length);
            generator.ReadImagingMainLaserInfo(data, length);
            generator.ReadLsmMainLaserInfo(data, length);
        },
        [&] {
            const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
            // The parser owns the document, so it has to stay in scope while these elements are
            // read.
            for (const xercesc::DOMElement* roi : ElementsByName(parser->getDocument(), "roi:ROI")) {
                generator.ReadNodeRoi(parser->getDocument(), roi);
            }
        },
        [&] {
            std::string xml = text;
            // The second conversion takes the text the first one produced, and runs only when the
            // first reports success.
            if (generator.ConvertAnnotationToScreen(width, height, xml)) generator.ConvertAnnotationToBar(7, 5, xml);
        },
        [&] {
            // A text without the anchor elements is refused by an assertion,
            // which is this edit's answer to any section but image properties.
            std::string xml = text;
            // Each pass has its own handler, so a refused first axis does not keep the second from
            // running. An assertion caught here does not count the entry as refused, while a parse
            // exception still does.
            for (const bool imageInfoAxis : {true, false}) {
                try {
                    generator.CreateAxis(imageInfoAxis, "ZSTACK", xml);
                } catch (const char*) {
                }
            }
        },
        [&] { generator.ReadImageChannelInfo(data, length); },
        [&] { generator.ReadAcquisitionChannelInfo(data, length); },
        [&] {
            // New channels and moves between the channels read; texts
            // without a unique branch or group are refused by an assertion.
            std::string xml = text;
            std::vector<std::string> ids;
            // Collects each channel id followed by the ids of its element channels, so neighbours
            // in the list are often a channel and its element.
            for (const auto& entry : *generator.GetChannel()) {
                ids.push_back(entry.first);
                for (const auto& element : *entry.second.elementChannels) ids.push_back(element.first);
            }
            // Guarantees that ids[0], ids[1] and back() exist, padding with empty strings. With
            // only "CH1" read, the list becomes "CH1", "" and the first move gets "" and "CH1".
            ids.resize(std::max<size_t>(ids.size(), 2));
            const std::vector<std::function<void()>> edits = {
                [&] { generator.CreateChannel(true, "new", "", xml); },
                [&] { generator.CreateChannel(false, "new", "", xml); },
                [&] { generator.EditChannelStructure(ids[1], ids[0], xml); },
                [&] { generator.EditChannelStructure(ids.back(), "", xml); },
            };
            // The edits run in order on the same xml, and an assertion in one leaves the others to
            // run.
            for (const auto& edit : edits) {
                try {
                    edit();
                } catch (const char*) {
                }
            }
        },
        [&] {
            // Frame edits with the channels read as the model's channels.
            *generator.GetChannel(NOX_XML_IMAGE_MAIN) = *generator.GetChannel();
            // Seeds a position under the same frame key that EditAxisPosition is given below.
            generator.GetFrameData("z2_0").axisPositions["ZSTACK"] = 2.5;
            std::string xml = text;
            generator.EditFramePropertiesImageDefinition(-1, 7, xml);
            generator.EditAxisPosition("z2_0", xml);
            // Parsed from the edited xml, not from text, so the steps below see the result of both
            // frame edits.
            const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
            std::string position;
            CNOXXmlGenerator::ReadAxisPosition(*parser, "ZSTACK", position);
            xercesc::DOMDocument* document = parser->getDocument();
            if (xercesc::DOMElement* found = CNOXXmlGenerator::SearchFrameAdditionalData(document, "c", "t")) {
                // Xerces refuses to release a node that still has a parent, so the element is
                // detached first. Removing it also means the add below starts without this match
                // for "c" and "t".
                found->getParentNode()->removeChild(found)->release();
            }
            CFrameAdditionalData entry;
            entry.channelId = "c";
            entry.typeName = "t";
            entry.scales = {1.5};
            CNOXXmlGenerator::AddNodeAdditionalData(document, entry);
            if (xercesc::DOMElement* roi = CNOXXmlGenerator::SearchStimulationRoi(document, 1)) {
                // The region is read from the element and then written back to that same element,
                // so the edit gets values in the form the reader produces.
                EditNodeStimulationRoi(document, roi, {1, generator.ReadNodeRoi(document, roi)});
            }
        },
        [&] {
            // A copied frame text rewritten for an edited image; a refusal is
            // its result, counted as the other calls' exceptions are.
            std::string edited;
            // EditFrameProperties reports refusal by its result; throwing a string literal turns
            // that into the const char* that Refused counts.
            if (EditFrameProperties(text, 640, -1, 2, 12, edited) != AC_RESULT_SUCCESS) throw "refused";
        },
        [&] { generator.ReadLutInfo(data, length, "c"); },
        [&] {
            std::string table;
            CNOXXmlGenerator::ReadLutData(data, length, table);
        },
        [&] {
            // Element-path reads and edits for a fixed id and the ids read.
            int32_t count = 0;
            double zoom = 0.0;
            generator.ReadqdLsmparamAccumulateKalmanCount(data, length, &count);
            generator.ReadINDUSTRY_ZoomMagnification(data, length, &zoom);
            // The fixed id makes the loop below run at least once, even when no channels were
            // read.
            std::vector<std::string> ids = {"CH1"};
            for (const auto& entry : *generator.GetChannel()) ids.push_back(entry.first);
            std::string xml = text;
            generator.EditINDUSTRY_ZoomMagnification(xml, static_cast<int32_t>(xml.size()), 2.25);
            generator.EditCameraExposureMode(xml, static_cast<int32_t>(xml.size()), "Manual");
            for (const std::string& id : ids) {
                generator.ReadEnableDisplayPhoton(data, length, id);
                generator.ReadqdCommonphaseInterval(data, length, id);
                generator.ReadqdCommonphaseBackgroundIntensity(data, length, id);
                // Evaluated anew for each edit, because the previous edit may have changed the
                // length of xml.
                const auto size = [&xml] { return static_cast<int32_t>(xml.size()); };
                generator.EditEnableDisplayPhoton(xml, size(), id, "false");
                generator.EditCameraAeInfo_locked(xml, size(), id, true);
                generator.EditCameraAeInfo_sflMode(xml, size(), id, true);
                generator.EditCameraAeInfo_autoExposureType(xml, size(), id, "Peak");
                generator.EditCameraAeInfo_targetValue(xml, size(), id, -3);
                generator.EditCameraAeInfo_exposureAdjustment(xml, size(), id, 4);
                generator.EditCameraAeInfo_maxExposureTime(xml, size(), id, 1.25);
                generator.EditCameraAeInfo_spotSize(xml, size(), id, 0.5);
                generator.EditCameraAeInfo_manualExposureTime(xml, size(), id, 7.0);
            }
        },
        [&] {
            // The text as a reference list; it names files only by what it holds.
            generator.ReadReferenceImageSize(data, length, width, height);
            generator.ReadReferenceChannelInfo(data, length);
        },
        [&] {
            // The text as a listed channel or image-definition document, and
            // the channels read written back as reference documents.
            const std::string list = ReferenceListOver(text);
            // The length belongs to the generated list, not to the input text, whose length is
            // unrelated.
            const auto listLength = static_cast<int32_t>(list.size());
            generator.ReadReferenceImageSize(list.data(), listLength, width, height);
            generator.ReadReferenceChannelInfo(list.data(), listLength);
            std::vector<std::string> ids;
            // The ids are copied out first, so the loops below do not iterate the generator's own
            // channel map while calling its methods.
            for (const auto& entry : *generator.GetChannel(NOX_XML_IMAGE_REFERENCE)) ids.push_back(entry.first);
            for (const tagNOXW_DeviceType device : {NOXW_DEVICE_LSM, NOXW_DEVICE_CAMERA}) {
                generator.SetDeviceType(device);
                for (const std::string& id : ids) {
                    // A fresh template is parsed for each id and device type, so nodes added for
                    // one channel do not pile up in the next document.
                    const XmlGeneratorParser channel = CNOXXmlGenerator::GenerateXmlParser(
                        generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Channel"));
                    generator.AddNodeChannelRef(channel->getDocument(), NOX_XML_IMAGE_REFERENCE, id);
                    const XmlGeneratorParser definition = CNOXXmlGenerator::GenerateXmlParser(
                        generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "ImageDefinition"));
                    generator.AddNodeImageDefinition(definition->getDocument(), id);
                    std::string out;
                    CNOXXmlGenerator::GetXML(*channel, out);
                    CNOXXmlGenerator::GetXML(*definition, out);
                }
            }
            // The device type is generator state, so it is set to LSM again for the entry that
            // follows.
            generator.SetDeviceType(NOXW_DEVICE_LSM);
        },
        [&] {
            // Experiment information of a fixed id and of the ids read.
            std::vector<std::string> ids = {"CH1"};
            for (const auto& entry : *generator.GetChannel()) ids.push_back(entry.first);
            for (const std::string& id : ids) generator.ReadQdExperimentInfo(data, id, length);
        },
    };
    XmlGeneratorExerciseSummary summary;
    for (const auto& call : calls) {
        ++summary.calls;
        // The count goes up before the call runs, so refused can never exceed calls. An input that
        // is not valid XML still passes through the whole list, since a refusal does not stop the
        // loop.
        if (Refused(call)) {
            ++summary.refused;
        }
    }
    return summary;
}

}  // namespace vordal::xmlgen
