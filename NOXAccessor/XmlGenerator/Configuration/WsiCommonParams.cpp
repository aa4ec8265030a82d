// Whole-slide parameters under "root:productData": the sample, the scan and
// the three rectangles of the slide's macro image.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::CreateElement;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::SetElementAttribute;
using vordal::xmlgen::TextContent;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// A text field of a record and its element.
template <typename Record>
struct TextRow {
    // Element name used both for writing the field and for finding it again.
    const char* element;
    std::string Record::*field;
};

// Text fields of the sample record in the order they are written (the
// manual barcode flag stands before the hospital name).
const TextRow<CWsiCommonparam_SampleInfo> kSampleTextRows[] = {
    {"wsiCommonparam:name", &CWsiCommonparam_SampleInfo::name},
    {"wsiCommonparam:sex", &CWsiCommonparam_SampleInfo::sex},
    {"wsiCommonparam:barcodeId", &CWsiCommonparam_SampleInfo::barcodeId},
    {"wsiCommonparam:caseId", &CWsiCommonparam_SampleInfo::caseId},
    {"wsiCommonparam:manualBarcodeIdInput", &CWsiCommonparam_SampleInfo::manualBarcodeIdInput},
    {"wsiCommonparam:hospitalName", &CWsiCommonparam_SampleInfo::hospitalName},
    {"wsiCommonparam:tissue", &CWsiCommonparam_SampleInfo::tissue},
    {"wsiCommonparam:staining", &CWsiCommonparam_SampleInfo::staining},
};

// Drives both the writing and the reading of the scan texts, so one new row covers both
// directions. The shot count is a number and is handled apart.
const TextRow<CWsiCommonparam_ScanInfo> kScanTextRows[] = {
    {"wsiCommonparam:fileName", &CWsiCommonparam_ScanInfo::fileName},
    {"wsiCommonparam:userName", &CWsiCommonparam_ScanInfo::userName},
    {"wsiCommonparam:deviceId", &CWsiCommonparam_ScanInfo::deviceId},
};

// Ties an area element to the key recorded when it is read and to its rectangle in the macro image
// record.
struct MacroAreaRow {
    const char* element;
    const char* key;
    tagCMN_RECT CWsiCommonparam_MacroImageInfo::*area;
};

const MacroAreaRow kMacroAreaRows[] = {
    {"wsiCommonparam:scanArea", "MacroImageInfo_scanArea", &CWsiCommonparam_MacroImageInfo::scanArea},
    {"wsiCommonparam:slideArea", "MacroImageInfo_slideArea", &CWsiCommonparam_MacroImageInfo::slideArea},
    {"wsiCommonparam:labelArea", "MacroImageInfo_labelArea", &CWsiCommonparam_MacroImageInfo::labelArea},
};

// Rectangle members in the order their attributes are read.
struct RectMemberRow {
    // An attribute that is absent leaves its member as it was, so each member is looked up on its
    // own.
    const char* attribute;
    uint64_t tagCMN_RECT::*member;
};

const RectMemberRow kRectReadRows[] = {
    {"x", &tagCMN_RECT::x},
    {"y", &tagCMN_RECT::y},
    {"height", &tagCMN_RECT::height},
    {"width", &tagCMN_RECT::width},
};

// The attributes carry the low 32 bits of each member, as a signed number.
int32_t Low32Signed(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Writes one rectangle as four attributes. A member up to 2147483647 is written as it is; from
// there on the sign bit is set, so 4294967295 becomes -1, and higher bits are dropped, so
// 4294967301 becomes 5.
void AppendArea(DOMDocument* document, DOMElement* parent, const char* name, const tagCMN_RECT& rect)
{
    DOMElement* area = CreateElement(document, name);
    parent->appendChild(area);
    SetElementAttribute(area, "x", Low32Signed(rect.x));
    SetElementAttribute(area, "y", Low32Signed(rect.y));
    SetElementAttribute(area, "width", Low32Signed(rect.width));
    SetElementAttribute(area, "height", Low32Signed(rect.height));
}

}  // namespace

// Writes sample, scan and macro image records in that order, whether or not they were ever filled.
// The reading methods below find them again under the same configuration element.
void CNOXXmlGenerator::AddNodeWsiCommonProperties(DOMDocument* document, DOMElement* microscopeConfiguration) const
{
    DOMElement* productData = CreateElement(document, "root:productData");

    DOMElement* sample = CreateElement(document, "wsiCommonparam:sampleInfo");
    productData->appendChild(sample);
    AppendElement(document, sample, "wsiCommonparam:age", sampleInfo.age);
    // A text that is empty adds no element, so when the result is read back its field is simply
    // left untouched.
    for (const auto& row : kSampleTextRows) AppendElement(document, sample, row.element, sampleInfo.*row.field);

    DOMElement* scan = CreateElement(document, "wsiCommonparam:scanInfo");
    productData->appendChild(scan);
    for (const auto& row : kScanTextRows) AppendElement(document, scan, row.element, scanInfo.*row.field);
    AppendElement(document, scan, "wsiCommonparam:shotCount", scanInfo.shotCount);

    DOMElement* macro = CreateElement(document, "wsiCommonparam:macroImageInfo");
    productData->appendChild(macro);
    // Areas have no test for being unset; a rectangle of zeros is written with four attributes of
    // 0.
    for (const MacroAreaRow& row : kMacroAreaRows) AppendArea(document, macro, row.element, macroImageInfo.*row.area);

    microscopeConfiguration->appendChild(productData);
}

// Hands visit each child of the product data found under acquisition and configuration, following
// direct children only. The text is parsed anew on every call, and the document goes away with the
// parser on return, so visit must copy what it needs and keep no node.
template <typename Visit>
void CNOXXmlGenerator::ForEachProductDataChild(const char* xml, int32_t length, Visit&& visit) const
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ForEachChild(acquisition, [&](const DOMNode* configuration) {
        if (!IsNamed(configuration, "commonimage:microscopeConfiguration")) return;
        ForEachChild(configuration, [&](const DOMNode* productData) {
            // Passed on as an lvalue, not forwarded, because it may be called for several product
            // data elements and must not be moved from.
            if (IsNamed(productData, "root:productData")) ForEachChild(productData, visit);
        });
    });
}

// Shared reading of the sample and the scan record, which both consist of one number and a table
// of texts. Record must have the flags alreadyRead and found; the caller names the number's
// element, key and member.
template <typename Record, typename TextRows>
void CNOXXmlGenerator::ReadWsiRecord(const char* xml, int32_t length, const char* element, Record& record,
                                     const char* numberElement, const char* numberKey, int32_t Record::*number,
                                     const TextRows& texts)
{
    // A record is read once: later calls return before parsing, even if they bring a different
    // text.
    if (record.alreadyRead) return;
    ForEachProductDataChild(xml, length, [&](const DOMNode* recordElement) {
        if (!IsNamed(recordElement, element)) return;
        // Set only when the element is met, so a text without it leaves the record open for a
        // later call. The flag is not tested again during the walk, so a second such element in
        // the same text overwrites the fields it holds.
        record.alreadyRead = true;
        record.found = true;
        ForEachChild(recordElement, [&](const DOMNode* child) {
            if (IsNamed(child, numberElement)) {
                // Only the number has a presence key; the texts are stored without one.
                RecordPropertyKey(numberKey);
                record.*number = ToNum(TextContent(child));
            }
            for (const auto& row : texts) {
                if (IsNamed(child, row.element)) record.*row.field = TextContent(child);
            }
        });
    });
}

// Uses the table the writer uses, so the texts written and the texts read stay the same set.
void CNOXXmlGenerator::ReadWsiCommonparamSampleInfo(const char* xml, int32_t length)
{
    ReadWsiRecord(xml, length, "wsiCommonparam:sampleInfo", sampleInfo, "wsiCommonparam:age", "SampleInfo_age",
                  &CWsiCommonparam_SampleInfo::age, kSampleTextRows);
}

void CNOXXmlGenerator::ReadWsiCommonparamScanInfo(const char* xml, int32_t length)
{
    ReadWsiRecord(xml, length, "wsiCommonparam:scanInfo", scanInfo, "wsiCommonparam:shotCount",
                  "ScanInfo_shotCount", &CWsiCommonparam_ScanInfo::shotCount, kScanTextRows);
}

// Follows the same read-once rule as ReadWsiRecord but cannot use it, because the areas keep their
// values in attributes instead of child texts.
void CNOXXmlGenerator::ReadWsiCommonparamMacroImageInfo(const char* xml, int32_t length)
{
    if (macroImageInfo.alreadyRead) return;
    ForEachProductDataChild(xml, length, [&](const DOMNode* record) {
        if (!IsNamed(record, "wsiCommonparam:macroImageInfo")) return;
        macroImageInfo.alreadyRead = true;
        macroImageInfo.found = true;
        ForEachChild(record, [&](const DOMNode* child) {
            for (const MacroAreaRow& area : kMacroAreaRows) {
                if (!IsNamed(child, area.element)) continue;
                const xercesc::DOMNamedNodeMap* attributes = child->getAttributes();
                for (const RectMemberRow& member : kRectReadRows) {
                    // Sign-extended, so -1 reads back as the largest value.
                    if (const auto text = AttributeText(attributes, member.attribute)) {
                        macroImageInfo.*area.area.*member.member =
                            static_cast<uint64_t>(static_cast<int64_t>(ToNum(*text)));
                    }
                }
                // Recorded for the area element itself, even when it has none of the four
                // attributes.
                RecordPropertyKey(area.key);
            }
        });
    });
}
