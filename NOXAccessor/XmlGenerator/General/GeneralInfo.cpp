// "commonimage:general" and "commonimage:system" of the image properties:
// built from the model, read back for property queries.
#include <string_view>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

using vordal::xmlgen::AssignChildTexts;
using vordal::xmlgen::ChildNodes;
using vordal::xmlgen::ElementsByName;
using vordal::xmlgen::NodeName;
using vordal::xmlgen::RootElement;
using vordal::xmlgen::TextContent;

constexpr char kGeneral[] = "commonimage:general";
constexpr char kSystem[] = "commonimage:system";
constexpr char kName[] = "base:name";
constexpr char kDescription[] = "base:description";
constexpr char kCreationDateTime[] = "base:creationDateTime";
constexpr char kUpdateDateTime[] = "base:updateDateTime";
constexpr char kSampleName[] = "base:sampleName";
constexpr char kTags[] = "base:tags";
constexpr char kSystemName[] = "base:systemName";
constexpr char kSystemVersion[] = "base:systemVersion";
constexpr char kDeviceName[] = "base:deviceName";
constexpr char kUserName[] = "base:userName";
constexpr char kUpdateUserName[] = "base:updateUserName";

// Recorded on every run, whether or not the text has the element; the
// property code asks under both spellings of "date".
constexpr const char* kUpdateKeys[] = {"UpdateDateTime_dateTime", "UpdateDataTime_dateTime",
                                       "UpdateDateTime_dataTime", "UpdateDataTime_dataTime"};
// Unlike the update keys, this one is recorded only when the text has a creation time element.
constexpr char kCreationKey[] = "CreationDateTime_dateTime";
constexpr const char* kSystemKeys[] = {"SystemInfo_name", "SystemInfo_version", "SystemInfo_deviceName",
                                       "SystemInfo_userName"};
constexpr char kWorkInfoKey[] = "WorkInfo";
constexpr char kWorkTagListKey[] = "WorkTagList";

}  // namespace

// Builds the general element from two parts of the model: name and sample name come from workInfo,
// the rest from generalData. It is not const because it may fill in the creation time.
void CNOXXmlGenerator::AddNodeGeneral(xercesc::DOMDocument* document)
{
    xercesc::DOMElement* root = RootElement(document);
    xercesc::DOMElement* general = document->createElement(C2X(kGeneral));
    // Kept in the model, so every later generation writes the same time.
    if (generalData.creationDateTime.empty()) {
        generalData.creationDateTime = GetCurrentDateTime();
    }
    AppendElement(document, general, kName, workInfo.name);
    AppendElement(document, general, kDescription, generalData.description);
    AppendElement(document, general, kCreationDateTime, generalData.creationDateTime);
    AppendElement(document, general, kUpdateDateTime, generalData.updateDateTime);
    AppendElement(document, general, kSampleName, workInfo.sampleName);
    // One element per tag, in list order, which is the form ReadWorkListTags collects.
    for (const std::string& tag : generalData.tags) {
        AppendElement(document, general, kTags, tag);
    }
    root->appendChild(general);
}

// Builds the system element from systemData and attaches it to the root once its children are in
// place.
void CNOXXmlGenerator::AddNodeSystem(xercesc::DOMDocument* document)
{
    xercesc::DOMElement* root = RootElement(document);
    xercesc::DOMElement* system = document->createElement(C2X(kSystem));
    AppendElement(document, system, kSystemName, systemData.systemName);
    AppendElement(document, system, kSystemVersion, systemData.systemVersion);
    AppendElement(document, system, kDeviceName, systemData.deviceName);
    AppendElement(document, system, kUserName, systemData.userName);
    AppendElement(document, system, kUpdateUserName, systemData.updateUserName);
    root->appendChild(system);
}

// Takes times and description from the first general element into the model, for property queries.
// A text without that element leaves the model as it was.
void CNOXXmlGenerator::ReadDateTime(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const auto generals = ElementsByName(parser->getDocument(), kGeneral);
    // Stands before the test for an empty list, since the update keys must be recorded in either
    // case.
    for (const char* key : kUpdateKeys) {
        RecordPropertyKey(key);
    }
    if (generals.empty()) {
        return;
    }
    AssignChildTexts(generals.front(),
                     {{kCreationDateTime, &generalData.creationDateTime},
                      {kUpdateDateTime, &generalData.updateDateTime},
                      {kDescription, &generalData.description}},
                     [this](const char* name) {
                         // Compared as text through string_view, since comparing two char pointers
                         // would compare addresses. The callback receives the element name and
                         // singles out the creation time.
                         if (std::string_view(name) == kCreationDateTime) {
                             RecordPropertyKey(kCreationKey);
                         }
                     });
}

// Works like ReadDateTime for the system element: the keys are recorded whatever the text holds,
// and the first system element supplies the values.
void CNOXXmlGenerator::ReadSystemInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const auto systems = ElementsByName(parser->getDocument(), kSystem);
    for (const char* key : kSystemKeys) {
        RecordPropertyKey(key);
    }
    if (systems.empty()) {
        return;
    }
    // The updating user is written but never read back.
    AssignChildTexts(systems.front(), {{kSystemName, &systemData.systemName},
                                       {kSystemVersion, &systemData.systemVersion},
                                       {kDeviceName, &systemData.deviceName},
                                       {kUserName, &systemData.userName}});
}

// Takes name and sample name from the general elements into workInfo. Here the key is recorded
// only if such an element exists, unlike the date and system keys.
void CNOXXmlGenerator::ReadWorkInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const auto generals = ElementsByName(parser->getDocument(), kGeneral);
    if (generals.empty()) {
        return;
    }
    RecordPropertyKey(kWorkInfoKey);
    // Goes on to the next general element until AssignChildTexts reports success, so a first one
    // that yields nothing does not end the search.
    for (const xercesc::DOMElement* general : generals) {
        if (AssignChildTexts(general, {{kName, &workInfo.name}, {kSampleName, &workInfo.sampleName}})) {
            return;
        }
    }
}

// Collects the tags from the first general element that has a non-empty one. A text without a
// general element leaves the list and the keys alone, while one whose general elements hold no
// tags empties the list.
void CNOXXmlGenerator::ReadWorkListTags(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const auto generals = ElementsByName(parser->getDocument(), kGeneral);
    if (generals.empty()) {
        return;
    }
    RecordPropertyKey(kWorkTagListKey);
    // The text's tags replace the list: the property code reads on every
    // request, and a second read must not list every tag twice.
    std::vector<std::string> tags;
    for (const xercesc::DOMElement* general : generals) {
        for (const xercesc::DOMNode* child : ChildNodes(general)) {
            if (NodeName(child) == kTags) {
                std::string tag = TextContent(child);
                // Empty tag elements are dropped and do not count as found, so they do not keep a
                // later general element from being looked at.
                if (!tag.empty()) {
                    tags.push_back(std::move(tag));
                }
            }
        }
        // Tags are not gathered across elements: if the first has none and the second has a and b,
        // the list becomes a, b and a third is not read.
        if (!tags.empty()) {
            break;
        }
    }
    // The model changes in this one step, after the walk has finished.
    generalData.tags = std::move(tags);
}
