// Scanner settings and detector (photomultiplier) settings read from an
// image-properties text.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PalLog.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ForEachAtPath;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// A number field of a record and the element that holds it.
template <typename Record>
struct DoubleRow {
    // Compared with the full element name, prefix included.
    const char* element;
    // A pointer to member: the row names the field, and the record is supplied on use, as in
    // record.*row.field. A new number needs just another row and no further branch.
    double Record::*field;
};

const DoubleRow<CSpeedInformation> kSpeedInformationRows[] = {
    {"commonparam:pixelSpeed", &CSpeedInformation::pixelSpeed},
    {"commonparam:lineSpeed", &CSpeedInformation::lineSpeed},
    {"commonparam:frameSpeed", &CSpeedInformation::frameSpeed},
    {"commonparam:seriesInterval", &CSpeedInformation::seriesInterval},
};

const DoubleRow<CPmtParam> kPmtRows[] = {
    {"lsmparam:voltage", &CPmtParam::hv},
    {"lsmparam:gain", &CPmtParam::gain},
    {"lsmparam:offset", &CPmtParam::offset},
};

// Names passed to RecordPropertyKey when the matching element is found, whether or not all of its
// values are present.
const char* const kSpeedKeys[] = {"ScannerSettings_speed", "ScannerSettings_roundtrip", "ScannerSettings_focus"};
const char* const kSpeedInformationKeys[] = {"ScannerSettings_pixelSpeed", "ScannerSettings_lineSpeed",
                                             "ScannerSettings_frameSpeed", "ScannerSettings_seriesInterval"};
const char* const kPmtKeys[] = {"PMTInfo_hv", "PMTInfo_gain", "PMTInfo_offset"};

// The scanner type of the last configuration that names one; empty when none.
std::string ScannerType(const DOMNode* acquisition)
{
    // With several configurations the later text replaces the earlier one; a configuration without
    // a scanner type leaves it alone.
    std::string scannerType;
    ForEachChild(acquisition, [&](const DOMNode* configuration) {
        if (!IsNamed(configuration, "commonimage:configuration")) return;
        // A plain sibling loop, so that break can stop at the first scanner type of this
        // configuration. It ends this loop only, and the walk over the configurations goes on.
        for (const DOMNode* child = configuration->getFirstChild(); child != nullptr;
             child = child->getNextSibling()) {
            if (IsNamed(child, "lsmimage:scannerType")) {
                scannerType = TextContent(child);
                break;
            }
        }
    });
    return scannerType;
}

}  // namespace

// Takes the speed values from the settings whose type equals the configured scanner type. Until
// such a speed element has been found the flag stays false, so a later call with another text
// tries again; after that, calls return at once without parsing.
void CNOXXmlGenerator::ReadScannerSettings(const char* xml, int32_t length)
{
    if (scannerSettings.settingsRead) return;
    // The parser owns the document, so it must stay in scope as long as nodes are used; the values
    // kept are copied out as text or numbers.
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    const std::string scannerType = ScannerType(acquisition);
    // Without a scanner type there is nothing to compare the settings with, so none of them is
    // taken.
    if (scannerType.empty()) return;
    ForEachChild(acquisition, [&](const DOMNode* settings) {
        if (!IsNamed(settings, "lsmimage:scannerSettings")) return;
        const auto type = AttributeText(settings->getAttributes(), "type");
        if (!type) {
            // Only this element is skipped; a later one may still match.
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ScannerSettings:: pAttr is NULL for type");
            return;
        }
        // An acquisition can hold settings for several scanner types; those of the others must not
        // overwrite the values of the one in use.
        if (*type != scannerType) return;
        ForEachAtPath(settings, {"lsmimage:param", "lsmparam:speed"}, [&](const DOMNode* speed) {
            // Set here and not at the start, so that matching settings without a speed element do
            // not count as read. The flag is tested only on entry: a second match in the same text
            // is still read and replaces the values it contains.
            scannerSettings.settingsRead = true;
            for (const char* key : kSpeedKeys) RecordPropertyKey(key);
            ForEachChild(speed, [&](const DOMNode* child) {
                if (IsNamed(child, "commonparam:speed")) {
                    scannerSettings.speed = ToDouble(TextContent(child));
                } else if (IsNamed(child, "commonparam:roundtrip")) {
                    scannerSettings.roundtrip = TextContent(child);
                } else if (IsNamed(child, "commonparam:focus")) {
                    scannerSettings.focus = ToNum(TextContent(child));
                } else if (IsNamed(child, "commonparam:speedInformation")) {
                    // Recorded separately from the speed keys, because this element may be absent
                    // while the others are there.
                    for (const char* key : kSpeedInformationKeys) RecordPropertyKey(key);
                    ForEachChild(child, [&](const DOMNode* value) {
                        // Names outside the table match no row and are skipped; a field without an
                        // element keeps its former value.
                        for (const auto& row : kSpeedInformationRows) {
                            if (IsNamed(value, row.element)) {
                                scannerSettings.speedInformation.*row.field = ToDouble(TextContent(value));
                            }
                        }
                    });
                }
            });
        });
    });
}

// The filled map itself serves as the mark that reading is done. If a text yields no detector
// value the map stays empty, and the next call parses again.
void CNOXXmlGenerator::ReadPMTInfo(const char* xml, int32_t length)
{
    if (!pmtParamMap.empty()) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ForEachAtPath(acquisition, {"commonimage:imagingParam", "lsmparam:pmt"}, [&](const DOMNode* pmt) {
        // Comes before the channel check, so the keys are recorded even for a detector that is
        // then skipped.
        for (const char* key : kPmtKeys) RecordPropertyKey(key);
        const auto channelId = AttributeText(pmt->getAttributes(), "channelId");
        if (!channelId) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"PMTInfo:: pAttr is NULL for channelId");
            // Leaves only the callback for this detector; without a channel there is no map key to
            // store its values under.
            return;
        }
        ForEachChild(pmt, [&](const DOMNode* child) {
            for (const auto& row : kPmtRows) {
                // The first known value creates the entry for the channel, so a detector with none
                // of the three elements adds nothing. Elements with the same channelId share one
                // entry: a voltage from one and a gain from another end up together, and a
                // repeated value replaces the earlier one.
                if (IsNamed(child, row.element)) pmtParamMap[*channelId].*row.field = ToDouble(TextContent(child));
            }
        });
    });
}
