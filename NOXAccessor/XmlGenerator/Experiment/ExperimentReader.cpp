// Reading the experiment information of one channel from an image-properties
// text: sample, rating and the dyeing of each experiment channel, with the
// presence keys the property code asks for.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ElementsByName;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMNode;

namespace {

constexpr char kChannel[] = "commonphase:channel";
constexpr char kProductData[] = "root:productData";
constexpr char kXsiType[] = "xsi:type";
constexpr char kRating[] = "qdMetainfo:rating";

// Keys recorded for the property code. The experiment id and new-info keys go in with each stored
// value, the dyeing method key with its element, and the last three depend on the type of the
// dyeing parameter.
constexpr char kExperimentIdKey[] = "QDExperimentInfo_experimentId";
constexpr char kNewExperimentInfoKey[] = "QDChannel_New_ExperimentInfo";
constexpr char kDyeingMethodKey[] = "BIOExperimentInfo_dyeingMethod";
constexpr char kFluorescentProteinKey[] = "BIO_FluorescentProteinParam_target";
constexpr char kImmunostainingKey[] = "QDImmunostainingParam_primaryAntibody";
constexpr char kOtherDyeingKey[] = "BIO_OtherParam_dyeingId";

// A name under the prefixes it may carry: "qdMetainfo", "qdCommonphase" or
// both (a null second name: only the first).
using Names = const char* const[2];

// These are values of the xsi:type attribute, compared as text through IsAny, as are the three
// dyeing type pairs below. The other pairs are element names and go through IsNamedAny.
constexpr Names kExperimentTypes = {"qdCommonphase:QDChannel", "qdMetainfo:QDExperimentInfo"};
constexpr Names kChannelInfo = {"qdMetainfo:channelInfo", "qdCommonphase:experimentChannel"};
constexpr Names kDyeingMethod = {"qdMetainfo:dyeingMethod", "qdCommonphase:dyeingMethod"};
constexpr Names kDyeingParam = {"qdMetainfo:dyeingParam", "qdCommonphase:dyeingParam"};
constexpr Names kFluorescentProteinTypes = {"qdMetainfo:QDFluorescentProteinParam",
                                            "qdCommonphase:QDFluorescentProteinParam"};
constexpr Names kImmunostainingTypes = {"qdMetainfo:QDImmunostainingParam", "qdCommonphase:QDImmunostainingParam"};
constexpr Names kOtherDyeingTypes = {"qdMetainfo:QDOtherParam", "qdCommonphase:QDOtherParam"};

// The null test comes first so that a row with one name does not pass a null name on.
bool IsNamedAny(const DOMNode* node, Names names)
{
    return IsNamed(node, names[0]) || (names[1] != nullptr && IsNamed(node, names[1]));
}

// Comparing a std::string with a null pointer is undefined, so the second name is tested before it
// is used.
bool IsAny(const std::string& text, Names names)
{
    return text == names[0] || (names[1] != nullptr && text == names[1]);
}

// A text element and the field of Record it fills.
template <typename Record>
struct TextRow {
    Names names;
    // A member pointer lets StoreText serve every record type with one loop. It reaches
    // std::string fields alone, which is why the numeric rating is handled apart from the tables.
    std::string Record::*field;
};

const TextRow<CQDExperimentInfo> kInfoRows[] = {
    {{"qdMetainfo:sampleName", nullptr}, &CQDExperimentInfo::sampleName},
    {{"qdMetainfo:remark", nullptr}, &CQDExperimentInfo::remark},
    {{"qdMetainfo:tag", nullptr}, &CQDExperimentInfo::tag},
};

const TextRow<CQDExperimentDyeingParam> kDyeingRows[] = {
    {{"qdMetainfo:dyeingMethodName", "qdCommonphase:dyeingMethodName"}, &CQDExperimentDyeingParam::dyeingMethodName},
    {{"qdMetainfo:remark", "qdCommonphase:remark"}, &CQDExperimentDyeingParam::remark},
    {{"qdCommonphase:concentration", nullptr}, &CQDExperimentDyeingParam::concentration},
};

// The target names stand in this table and in the immunostaining one, so the two cannot be merged:
// the xsi:type of the parent decides which record receives the text.
const TextRow<CQDFluorescentProteinParam> kFluorescentProteinRows[] = {
    {{"qdMetainfo:target", "qdCommonphase:target"}, &CQDFluorescentProteinParam::target},
    {{"qdCommonphase:vector", nullptr}, &CQDFluorescentProteinParam::vector},
    {{"qdMetainfo:reporter", "qdCommonphase:reporter"}, &CQDFluorescentProteinParam::reporter},
};

const TextRow<CQDImmunostainingParam> kImmunostainingRows[] = {
    {{"qdMetainfo:target", "qdCommonphase:target"}, &CQDImmunostainingParam::target},
    {{"qdMetainfo:primaryAntibody", "qdCommonphase:primaryAntibody"}, &CQDImmunostainingParam::primaryAntibody},
    {{"qdMetainfo:primaryAntibodyConcentration", "qdCommonphase:primaryAntibodyConcentration"},
     &CQDImmunostainingParam::primaryAntibodyConcentration},
    {{"qdMetainfo:secondaryAntibody", "qdCommonphase:secondaryAntibody"}, &CQDImmunostainingParam::secondaryAntibody},
    {{"qdMetainfo:secondaryAntibodyConcentration", "qdCommonphase:secondaryAntibodyConcentration"},
     &CQDImmunostainingParam::secondaryAntibodyConcentration},
};

// Stores the text of node into the field its name selects; true when a row
// named it.
template <typename Record, size_t N>
bool StoreText(const DOMNode* node, const TextRow<Record> (&rows)[N], Record& record)
{
    // The first row that fits wins. A repeated element overwrites the earlier text, so the last
    // one in document order stays.
    for (const TextRow<Record>& row : rows) {
        if (!IsNamedAny(node, row.names)) continue;
        record.*row.field = TextContent(node);
        return true;
    }
    return false;
}

// A missing attribute becomes an empty string, which equals none of the type names in the tables.
std::string XsiType(const DOMNode* node) { return AttributeText(node->getAttributes(), kXsiType).value_or(""); }

}  // namespace

// Fills experimentInfo and the key list from the first channel with this id that holds usable
// product data. The channel list and the keys are emptied before parsing, so entries of an earlier
// read do not mix with the new ones; sample name, remark, tag and rating change only where the
// text has their element.
void CNOXXmlGenerator::ReadQdExperimentInfo(const char* xml, const std::string& channelId, int32_t length)
{
    experimentInfo.channels.clear();
    experimentKeyPresenceList.Clear();
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    for (const DOMNode* channel : ElementsByName(parser->getDocument(), kChannel)) {
        // A channel without an id is passed over like one of another id.
        if (AttributeText(channel->getAttributes(), "id") != channelId) continue;
        // Tells whether this channel gave any data. If not, the search goes on to a later channel
        // element with the same id.
        bool used = false;
        for (const DOMNode* child = channel->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            if (!IsNamed(child, kProductData)) continue;
            // Product data of any other type ends the walk of this channel.
            if (!IsAny(XsiType(child), kExperimentTypes)) break;
            used = true;
            ReadExperimentProductData(child);
        }
        if (used) return;
    }
}

// Hands each child to the first branch that knows it. Stored texts and the rating record the value
// keys here, while a channel info element leaves that to the readers it is passed to.
void CNOXXmlGenerator::ReadExperimentProductData(const DOMNode* productData)
{
    ForEachChild(productData, [&](const DOMNode* child) {
        if (StoreText(child, kInfoRows, experimentInfo)) {
            RecordExperimentValueKeys();
        } else if (IsNamed(child, kRating)) {
            experimentInfo.rating = ToNum(TextContent(child));
            RecordExperimentValueKeys();
        } else if (IsNamedAny(child, kChannelInfo)) {
            // One entry per element, in document order. An element with no known children still
            // adds an entry with default fields, so the list matches the elements by position.
            experimentInfo.channels.push_back(ReadExperimentChannel(child));
        }
    });
}

// Builds one entry from the dyeing method and the dyeing parameter, in whichever order they stand.
// Several parameter elements would fill the same dyeingParam, later texts replacing earlier ones.
CQDExperimentChannelInfo CNOXXmlGenerator::ReadExperimentChannel(const DOMNode* channel)
{
    CQDExperimentChannelInfo entry;
    ForEachChild(channel, [&](const DOMNode* child) {
        if (IsNamedAny(child, kDyeingMethod)) {
            // Recorded for the element itself, whatever its text is, so an empty dyeing method
            // still counts as present.
            RecordExperimentKey(kDyeingMethodKey);
            entry.dyeingMethod = TextContent(child);
            RecordExperimentValueKeys();
        } else if (IsNamedAny(child, kDyeingParam)) {
            ReadExperimentDyeingParam(child, entry.dyeingParam);
        }
    });
    return entry;
}

// Reads the fields common to all dyeing types, then those of the type named by xsi:type. An
// unknown or missing type leaves the common fields alone to be read and records no type key.
void CNOXXmlGenerator::ReadExperimentDyeingParam(const DOMNode* dyeingParam, CQDExperimentDyeingParam& param)
{
    const std::string type = XsiType(dyeingParam);
    // The type keys count every child node, white-space text included.
    ForEachChild(dyeingParam, [&](const DOMNode* child) {
        // Not joined to the type branches by an else, because the type key must be recorded for
        // this child too. The common names do not occur in the type tables, so a child is stored
        // at most once.
        if (StoreText(child, kDyeingRows, param)) RecordExperimentValueKeys();
        if (IsAny(type, kFluorescentProteinTypes)) {
            // Recorded inside the walk, so an element of this type with no child nodes at all
            // leaves the key out, while one holding a single line break records it.
            RecordExperimentKey(kFluorescentProteinKey);
            if (StoreText(child, kFluorescentProteinRows, param.fluorescentProtein)) RecordExperimentValueKeys();
        } else if (IsAny(type, kImmunostainingTypes)) {
            RecordExperimentKey(kImmunostainingKey);
            if (StoreText(child, kImmunostainingRows, param.immunostaining)) RecordExperimentValueKeys();
        } else if (IsAny(type, kOtherDyeingTypes)) {
            // This type has no table of its own: besides the common fields, it contributes just
            // its key.
            RecordExperimentKey(kOtherDyeingKey);
        }
    });
}

// The two keys belong together: they are recorded whenever a sample text, a rating, a dyeing
// method or a dyeing parameter text has been read.
void CNOXXmlGenerator::RecordExperimentValueKeys()
{
    RecordExperimentKey(kExperimentIdKey);
    RecordExperimentKey(kNewExperimentInfoKey);
}
