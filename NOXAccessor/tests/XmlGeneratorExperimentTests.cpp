// Experiment information read from image-properties texts, with the
// experiment presence keys.
#include <gtest/gtest.h>
#include <xercesc/sax/SAXParseException.hpp>

#include <functional>
#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

// The expected keys are a class name and a property name joined by an underscore;
// KeysAnswerThroughBioPresence asks for the same keys as two halves. In the rows below, each value
// that is taken adds kId and then kNew, so the number of these pairs tells how many values were
// read.
constexpr char kId[] = "QDExperimentInfo_experimentId";
constexpr char kNew[] = "QDChannel_New_ExperimentInfo";
constexpr char kMethod[] = "BIOExperimentInfo_dyeingMethod";
// The last three keys follow the type of the dyeing parameter, not the element in their name.
// kFluorescent, for one, is also expected for a vector, a reporter and even a white-space node
// inside a fluorescent protein parameter.
constexpr char kFluorescent[] = "BIO_FluorescentProteinParam_target";
constexpr char kImmuno[] = "QDImmunostainingParam_primaryAntibody";
constexpr char kOther[] = "BIO_OtherParam_dyeingId";

// Wraps ready-made channel elements in the nesting of an image-properties document. The prefixes
// are bound to no namespace, so these texts need a reader that goes by the element names as
// written, prefix included.
std::string Text(const std::string& channels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lsmimage:imageProperties><commonimage:acquisition>"
           "<commonimage:phase><commonphase:group>" +
           channels + "</commonphase:group></commonimage:phase></commonimage:acquisition></lsmimage:imageProperties>";
}

// A channel element; a null id leaves the attribute out.
std::string Channel(const char* id, const std::string& children)
{
    // The attribute brings its own leading space, so that leaving it out gives a clean
    // "<commonphase:channel>". An empty but non-null id would still write id="".
    const std::string attribute = id == nullptr ? "" : std::string(" id=\"") + id + "\"";
    return "<commonphase:channel" + attribute + ">" + children + "</commonphase:channel>";
}

// The type is written even when empty. The row that needs product data with no type attribute at
// all therefore spells out its element by hand.
std::string ProductData(const std::string& type, const std::string& children)
{
    return "<root:productData xsi:type=\"" + type + "\">" + children + "</root:productData>";
}

std::string QdChannel(const std::string& children) { return ProductData("qdCommonphase:QDChannel", children); }

// Nothing is escaped, which is what lets the helpers nest: the text may itself be markup built by
// another call. Plain text passed here must therefore be free of "<" and "&".
std::string Element(const std::string& name, const std::string& text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

std::string ExperimentChannel(const std::string& children)
{
    return Element("qdCommonphase:experimentChannel", children);
}

// An empty type leaves the attribute out, whereas Channel uses a null pointer for that. The
// element has the "qdCommonphase" prefix; the "other dyeing" row writes its "qdMetainfo" form by
// hand.
std::string DyeingParam(const std::string& type, const std::string& children)
{
    const std::string attribute = type.empty() ? "" : " xsi:type=\"" + type + "\"";
    return "<qdCommonphase:dyeingParam" + attribute + ">" + children + "</qdCommonphase:dyeingParam>";
}

// The reader takes a pointer and an explicit length, so the size has to come from the same string
// as the data. A parse error passes through to the caller as an exception, which the broken-text
// check below relies on.
void Read(CNOXXmlGenerator& generator, const std::string& text, const std::string& channelId = "CH1")
{
    generator.ReadQdExperimentInfo(text.data(), channelId, static_cast<int32_t>(text.size()));
}

using Keys = std::vector<std::string>;

// One case of the table: the text to read, the values expected from it and the keys expected from
// it. The name appears only in failure messages.
struct ExperimentRow {
    const char* name;
    std::string text;
    std::function<void(const CQDExperimentInfo&)> check;
    Keys keys;
};

// Reads each text for channel "CH1" and checks two results of the same pass: the values in the
// model and the list of presence keys. Both matter, since a node can add a key without giving a
// value, and an element under the wrong prefix can be passed over in either result.
TEST(XmlGeneratorExperiment, ReadsAndPresenceKeys)
{
    // The key lists are exact records of the walk, with repeats and in order. In the "other
    // product data type" row, for example, three channels have the id "CH1" but a single kId, kNew
    // pair is expected, because only the tag "third" is taken.
    const ExperimentRow rows[] = {
        {"sample values",
         Text(Channel("CH1", QdChannel(Element("qdMetainfo:sampleName", "mouse") + Element("qdMetainfo:remark", "r") +
                                       Element("qdMetainfo:tag", "t") + Element("qdMetainfo:rating", "4")))),
         [](const CQDExperimentInfo& info) {
             // Four elements are taken here, so the row expects the kId, kNew pair four times
             // over, not once per channel.
             EXPECT_EQ(info.sampleName, "mouse");
             EXPECT_EQ(info.remark, "r");
             EXPECT_EQ(info.tag, "t");
             // The rating is turned into a number. The next row gives "x4", which yields 0 but
             // still adds its key pair, so a key means that the element was met and not that its
             // text was usable.
             EXPECT_EQ(info.rating, 4);
             // Sample values alone make no entry; one appears only for an experimentChannel or
             // channelInfo element.
             EXPECT_TRUE(info.channels.empty());
         },
         {kId, kNew, kId, kNew, kId, kNew, kId, kNew}},
        {"rating without a number", Text(Channel("CH1", QdChannel(Element("qdMetainfo:rating", "x4")))),
         [](const CQDExperimentInfo& info) { EXPECT_EQ(info.rating, 0); }, {kId, kNew}},
        // Values of the experiment only under "qdMetainfo", vector and
        // concentration only under "qdCommonphase".
        {"prefix rules",
         Text(Channel("CH1", QdChannel(Element("qdCommonphase:sampleName", "x") + Element("qdCommonphase:rating", "3") +
                                       ExperimentChannel(DyeingParam(
                                           "qdMetainfo:QDFluorescentProteinParam",
                                           Element("qdMetainfo:vector", "v") + Element("qdMetainfo:concentration", "c") +
                                               Element("qdMetainfo:target", "T") +
                                               Element("qdCommonphase:reporter", "R")))))),
         [](const CQDExperimentInfo& info) {
             // Both elements stand under "qdCommonphase", so they leave the defaults in place and
             // add no keys either.
             EXPECT_EQ(info.sampleName, "");
             EXPECT_EQ(info.rating, 0);
             // A fatal assertion inside the lambda leaves only the lambda. It keeps the index
             // below within range, and the key comparison in the loop still runs afterwards.
             ASSERT_EQ(info.channels.size(), 1U);
             const CQDExperimentDyeingParam& param = info.channels[0].dyeingParam;
             // The vector and the concentration are refused for their "qdMetainfo" prefix, yet
             // each still adds the type key as a child node. With target and reporter adding the
             // type key plus a pair each, the list is 1 + 1 + 3 + 3 = 8 keys.
             EXPECT_EQ(param.fluorescentProtein.vector, "");
             EXPECT_EQ(param.concentration, "");
             // Target and reporter come from different prefixes and are both taken.
             EXPECT_EQ(param.fluorescentProtein.target, "T");
             EXPECT_EQ(param.fluorescentProtein.reporter, "R");
         },
         {kFluorescent, kFluorescent, kFluorescent, kId, kNew, kFluorescent, kId, kNew}},
        // One type key per child node, white-space text included.
        {"fluorescent protein with white space",
         Text(Channel("CH1", QdChannel(ExperimentChannel(
                                 Element("qdCommonphase:dyeingMethod", "Fluorescence protein") +
                                 DyeingParam("qdCommonphase:QDFluorescentProteinParam",
                                             "\n  " + Element("qdCommonphase:target", "GFP") + "\n  " +
                                                 Element("qdCommonphase:vector", "pV") + "\n  " +
                                                 Element("qdCommonphase:dyeingMethodName", "m") + "\n"))))),
         [](const CQDExperimentInfo& info) {
             ASSERT_EQ(info.channels.size(), 1U);
             EXPECT_EQ(info.channels[0].dyeingMethod, "Fluorescence protein");
             const CQDExperimentDyeingParam& param = info.channels[0].dyeingParam;
             EXPECT_EQ(param.fluorescentProtein.target, "GFP");
             EXPECT_EQ(param.fluorescentProtein.vector, "pV");
             // The method name belongs to the dyeing parameter itself and not to the fluorescent
             // protein part, which is why its kId, kNew pair comes before the type key. For target
             // and vector the type key comes first.
             EXPECT_EQ(param.dyeingMethodName, "m");
         },
         // Per node: white space, target, white space, vector, white space,
         // the method name (its own value keys first), white space.
         {kMethod, kId, kNew, kFluorescent, kFluorescent, kId, kNew, kFluorescent, kFluorescent, kId, kNew,
          kFluorescent, kId, kNew, kFluorescent, kFluorescent}},
        {"immunostaining under both prefixes",
         Text(Channel("CH1", QdChannel(ExperimentChannel(DyeingParam(
                                 "qdMetainfo:QDImmunostainingParam",
                                 Element("qdMetainfo:target", "t") + Element("qdCommonphase:primaryAntibody", "p") +
                                     Element("qdMetainfo:primaryAntibodyConcentration", "pc") +
                                     Element("qdCommonphase:secondaryAntibody", "s") +
                                     Element("qdMetainfo:secondaryAntibodyConcentration", "sc")))))),
         [](const CQDExperimentInfo& info) {
             // Five children are taken, each adding kImmuno, kId and kNew, which makes the 15 keys
             // of this row. Unlike the plain concentration, the two antibody concentrations are
             // accepted under "qdMetainfo".
             ASSERT_EQ(info.channels.size(), 1U);
             const CQDImmunostainingParam& immuno = info.channels[0].dyeingParam.immunostaining;
             EXPECT_EQ(immuno.target, "t");
             EXPECT_EQ(immuno.primaryAntibody, "p");
             EXPECT_EQ(immuno.primaryAntibodyConcentration, "pc");
             EXPECT_EQ(immuno.secondaryAntibody, "s");
             EXPECT_EQ(immuno.secondaryAntibodyConcentration, "sc");
             // Both parts have a target, and the type of the parameter decides which one is
             // filled. The other must stay empty.
             EXPECT_EQ(info.channels[0].dyeingParam.fluorescentProtein.target, "");
         },
         {kImmuno, kId, kNew, kImmuno, kId, kNew, kImmuno, kId, kNew, kImmuno, kId, kNew, kImmuno, kId, kNew}},
        {"other dyeing",
         Text(Channel("CH1", QdChannel(Element(
                                 "qdMetainfo:channelInfo",
                                 Element("qdMetainfo:dyeingMethod", "Other") +
                                     "<qdMetainfo:dyeingParam xsi:type=\"qdCommonphase:QDOtherParam\">" +
                                     Element("qdCommonphase:concentration", "5%") + Element("x:y", "") +
                                     "</qdMetainfo:dyeingParam>")))),
         [](const CQDExperimentInfo& info) {
             // A channelInfo element under "qdMetainfo" makes an entry just as experimentChannel
             // does.
             ASSERT_EQ(info.channels.size(), 1U);
             EXPECT_EQ(info.channels[0].dyeingMethod, "Other");
             // The concentration adds its pair and then kOther. The unknown element "x:y" gives no
             // value but is still a child node, which accounts for the second kOther at the end.
             EXPECT_EQ(info.channels[0].dyeingParam.concentration, "5%");
         },
         {kMethod, kId, kNew, kId, kNew, kOther, kOther}},
        // A dyeing without a type gives its own texts only.
        {"dyeing without type",
         Text(Channel("CH1", QdChannel(ExperimentChannel(DyeingParam(
                                 "", Element("qdMetainfo:dyeingMethodName", "n") + Element("qdCommonphase:remark", "r") +
                                         Element("qdCommonphase:concentration", "c") +
                                         Element("qdCommonphase:target", "t") +
                                         Element("qdCommonphase:primaryAntibody", "p")))))),
         [](const CQDExperimentInfo& info) {
             ASSERT_EQ(info.channels.size(), 1U);
             const CQDExperimentDyeingParam& param = info.channels[0].dyeingParam;
             EXPECT_EQ(param.dyeingMethodName, "n");
             EXPECT_EQ(param.remark, "r");
             EXPECT_EQ(param.concentration, "c");
             // Without a type there is no part to put target and primaryAntibody in, so both are
             // dropped without a key. The three pairs expected come from the method name, the
             // remark and the concentration.
             EXPECT_EQ(param.fluorescentProtein.target, "");
             EXPECT_EQ(param.immunostaining.target, "");
             EXPECT_EQ(param.immunostaining.primaryAntibody, "");
         },
         {kId, kNew, kId, kNew, kId, kNew}},
        // Two entries in document order; an empty one still counts.
        {"two experiment channels",
         Text(Channel("CH1", QdChannel(ExperimentChannel(Element("qdCommonphase:dyeingMethod", "Immunofluorescence")) +
                                       Element("qdMetainfo:unknown", "u") + ExperimentChannel("")))),
         [](const CQDExperimentInfo& info) {
             ASSERT_EQ(info.channels.size(), 2U);
             EXPECT_EQ(info.channels[0].dyeingMethod, "Immunofluorescence");
             // The empty element adds an entry but no keys, and the unknown element between the
             // two adds neither. The three keys of this row all come from the first entry's
             // method.
             EXPECT_EQ(info.channels[1].dyeingMethod, "");
             EXPECT_EQ(info.channels[1].dyeingParam.dyeingMethodName, "");
         },
         {kMethod, kId, kNew}},
        // Product data of the experiment type is read like a QD channel's.
        {"experiment-info type",
         Text(Channel("CH1", ProductData("qdMetainfo:QDExperimentInfo", Element("qdMetainfo:tag", "e")))),
         [](const CQDExperimentInfo& info) { EXPECT_EQ(info.tag, "e"); }, {kId, kNew}},
        // The first same-id channel that was used ends the reading.
        {"second same-id channel not looked at",
         Text(Channel("CH1", QdChannel(Element("qdMetainfo:tag", "first"))) +
              Channel("CH1", QdChannel(Element("qdMetainfo:tag", "second")))),
         [](const CQDExperimentInfo& info) { EXPECT_EQ(info.tag, "first"); }, {kId, kNew}},
        // Product data of another type ends the walk of its channel; a
        // further channel of the id is then looked at.
        {"other product data type",
         Text(Channel("CH1", Element("commonphase:name", "n") + ProductData("lsmimage:Other", "") +
                                 QdChannel(Element("qdMetainfo:tag", "skipped"))) +
              Channel("CH1", "<root:productData>" + Element("qdMetainfo:tag", "untyped") + "</root:productData>") +
              Channel("CH1", QdChannel(Element("qdMetainfo:tag", "third")))),
         [](const CQDExperimentInfo& info) { EXPECT_EQ(info.tag, "third"); }, {kId, kNew}},
        // Product data children of the channel are read one after another.
        {"two product data of one channel",
         Text(Channel("CH1", QdChannel(Element("qdMetainfo:tag", "a")) +
                                 ProductData("qdMetainfo:QDExperimentInfo", Element("qdMetainfo:remark", "b")))),
         [](const CQDExperimentInfo& info) {
             // Both values land in the same model: the second product data adds to what the first
             // one gave and does not reset it.
             EXPECT_EQ(info.tag, "a");
             EXPECT_EQ(info.remark, "b");
         },
         {kId, kNew, kId, kNew}},
        // A channel without an id is passed over; the wanted one is still read.
        {"channel without id passed over",
         Text(Channel(nullptr, QdChannel(Element("qdMetainfo:tag", "anonymous"))) +
              Channel("CH2", QdChannel(Element("qdMetainfo:tag", "other"))) +
              Channel("CH1", QdChannel(Element("qdMetainfo:tag", "wanted")))),
         [](const CQDExperimentInfo& info) { EXPECT_EQ(info.tag, "wanted"); }, {kId, kNew}},
    };
    for (const ExperimentRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own generator, because sample values outlive a read and would
        // otherwise leak from one row into the next.
        CNOXXmlGenerator generator;
        Read(generator, row.text);
        row.check(generator.GetQDExperimentInfo());
        // Compares whole vectors, so a key that is missing, repeated once too often or out of
        // order fails the row.
        EXPECT_EQ(generator.GetExperimentKeyPresenceList().Entries(), row.keys);
    }
}

// Pins down what a generator carries from one read to the next: the channel list and the key list
// start anew, while sample values stay until another text replaces them.
TEST(XmlGeneratorExperiment, EachReadStartsFromEmptyListsAndKeepsTheSampleValues)
{
    const std::string full =
        Text(Channel("CH1", QdChannel(Element("qdMetainfo:sampleName", "s") + Element("qdMetainfo:rating", "4") +
                                      ExperimentChannel(Element("qdCommonphase:dyeingMethod", "Other")))));
    CNOXXmlGenerator generator;
    // This first read gives the later steps something to lose: one entry, some keys, a sample name
    // and a rating.
    Read(generator, full);
    ASSERT_EQ(generator.GetQDExperimentInfo().channels.size(), 1U);

    // No channel of the id: lists emptied, sample values kept.
    Read(generator, full, "CH9");
    // The text is the same as before and only the wanted id differs, so what is left in the model
    // can come only from the first read.
    const CQDExperimentInfo& info = generator.GetQDExperimentInfo();
    EXPECT_TRUE(info.channels.empty());
    EXPECT_TRUE(generator.GetExperimentKeyPresenceList().Entries().empty());
    EXPECT_EQ(info.sampleName, "s");
    EXPECT_EQ(info.rating, 4);

    // The model keeps the channels of the last text read.
    Read(generator, full);
    // Two reads in a row would give two entries if the list were appended to; one entry shows that
    // it is emptied each time.
    Read(generator, full);
    EXPECT_EQ(generator.GetQDExperimentInfo().channels.size(), 1U);

    const std::string broken = "<commonphase:channel id=\"CH1\">";
    // The channel element is never closed, so parsing fails. The entry from the read before must
    // be gone all the same, which means a caller that catches the exception finds an empty list
    // and not old data.
    EXPECT_THROW(Read(generator, broken), xercesc::SAXParseException);
    EXPECT_TRUE(generator.GetQDExperimentInfo().channels.empty());
}

// Checks that the keys gathered by a read can be asked for by class and property name, and that
// they answer only through the BIO query.
TEST(XmlGeneratorExperiment, KeysAnswerThroughBioPresence)
{
    // One entry holds two dyeing parameters of different types, so a single read yields the keys
    // of both types.
    const std::string text = Text(Channel(
        "CH1", QdChannel(ExperimentChannel(
                   Element("qdCommonphase:dyeingMethod", "Immunofluorescence") +
                   DyeingParam("qdCommonphase:QDImmunostainingParam", Element("qdCommonphase:primaryAntibody", "p")) +
                   DyeingParam("qdCommonphase:QDOtherParam", Element("qdCommonphase:remark", "r"))))));
    CNOXXmlGenerator generator;
    Read(generator, text);
    // The halves may contain underscores themselves: "QDChannel" with "New_ExperimentInfo" stands
    // for the key QDChannel_New_ExperimentInfo.
    const std::pair<const wchar_t*, const wchar_t*> present[] = {
        {L"QDExperimentInfo", L"experimentId"},    {L"QDChannel", L"New_ExperimentInfo"},
        {L"BIOExperimentInfo", L"dyeingMethod"},   {L"QDImmunostainingParam", L"primaryAntibody"},
        {L"BIO_OtherParam", L"dyeingId"},
    };
    for (const auto& key : present) {
        EXPECT_TRUE(generator.isBIOPropertyKeyPresent(key.first, key.second)) << key.first;
        // The general query must not find these keys, which keeps experiment keys apart from the
        // other properties.
        EXPECT_FALSE(generator.isPropertyKeyPresent(key.first, key.second)) << key.first;
    }
    // The text has no fluorescent protein parameter, so its key stays absent even though the other
    // dyeing types were read.
    EXPECT_FALSE(generator.isBIOPropertyKeyPresent(L"BIO_FluorescentProteinParam", L"target"));
    // The last dyeing parameter of an entry wins its shared texts.
    EXPECT_EQ(generator.GetQDExperimentInfo().channels.at(0).dyeingParam.remark, "r");
    // The antibody comes from the first dyeing parameter and survives the second, so both are read
    // into one dyeingParam and not into a fresh one each. Using at() turns a missing entry into a
    // test failure instead of an invalid access.
    EXPECT_EQ(generator.GetQDExperimentInfo().channels.at(0).dyeingParam.immunostaining.primaryAntibody, "p");
}

}  // namespace
