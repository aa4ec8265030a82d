// Experiment values of the model road: the dyeing methods of the experiment
// channels and the dyeing parameters of the three dyeing kinds, over
// image-properties texts of both forms.
#include <string>

#include "NOXAccessor/Properties/Model/ModelReaders.h"
#include "NOXAccessor/tests/ModelPropertyTestSupport.h"

using namespace vordal::test;

namespace {

// Selects channel CH1, which ExperimentText puts second in the document.
const Params kCh1 = {{L"channelId", L"CH1"}};

// Wraps a text in one element. Nothing is escaped, so the text must already be valid inside XML.
std::string Element(const std::string& name, const std::string& text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

// One experiment channel: its dyeing method (none when null) and a dyeing
// parameter record of a type with its children.
std::string ExperimentChannel(const char* method, const std::string& type, const std::string& children)
{
    // A null method leaves the element out altogether, which is how OldFormHasNoParameters gets a
    // dyeing record without a method. An empty string would write an empty element instead.
    const std::string dyeingMethod = method == nullptr ? "" : Element("qdCommonphase:dyeingMethod", method);
    // The record type is independent of the method, so a test can pair a method with a record of
    // another kind.
    return "<qdCommonphase:experimentChannel>" + dyeingMethod + "<qdCommonphase:dyeingParam xsi:type=\"" + type +
           "\">" + children + "</qdCommonphase:dyeingParam></qdCommonphase:experimentChannel>";
}

// The experiment information of channel CH1; channel CH0 before it holds
// another experiment that must not be read.
std::string ExperimentText(const std::string& experimentChannels)
{
    // Wraps the experiment channels in an imaging channel with the given id. The explicit
    // std::string at the start is needed, because two character pointers cannot be joined with +.
    const auto channel = [](const char* id, const std::string& channels) {
        return std::string("<commonphase:channel id=\"") + id +
               "\"><root:productData xsi:type=\"qdCommonphase:QDChannel\">" + channels +
               "</root:productData></commonphase:channel>";
    };
    // CH0 comes first and carries the method "Other". A reader that ignored the channel id and
    // took the first channel would answer with that method and be caught.
    return ImagePropertiesText(
        "<commonimage:acquisition><commonimage:phase><commonphase:group>" +
        channel("CH0", ExperimentChannel("Other", "qdCommonphase:QDOtherParam", "")) +
        channel("CH1", experimentChannels) + "</commonphase:group></commonimage:phase></commonimage:acquisition>");
}

// The xsi:type texts of the three dyeing kinds, as ExperimentChannel writes them into a dyeing
// record.
const std::string kImmunostaining = "qdCommonphase:QDImmunostainingParam";
const std::string kFluorescent = "qdCommonphase:QDFluorescentProteinParam";
const std::string kOther = "qdCommonphase:QDOtherParam";

// Immunofluorescence first, then another dyeing.
std::string TwoDyeingsText()
{
    // The two records overlap in "remark" only. The first alone has a primary antibody and the
    // second alone a concentration, so each answer shows which record it was taken from.
    return ExperimentText(
        ExperimentChannel("Immunofluorescence", kImmunostaining,
                          Element("qdCommonphase:remark", "first") +
                              Element("qdCommonphase:primaryAntibody", "anti-GFP")) +
        ExperimentChannel("Other", kOther,
                          Element("qdCommonphase:remark", "second") + Element("qdCommonphase:concentration", "5%")));
}

// An open area whose image properties are the given experiment text. It owns the image set behind
// the handle, and the tests keep it as a local for as long as they use that handle.
class ExperimentArea {
public:
    // The area is opened by the member initializer; the text can be set only afterwards, in the
    // body.
    explicit ExperimentArea(const std::string& text) : m_area(ChannelAxisLutSpec(), AC_OM_READ)
    {
        SetImageProperties(m_area.area(), text);
    }
    // Returns the support object, not the area structure. To reach the model a caller needs one
    // more step, as in area().area().xml_generator.
    ImageSetArea& area() { return m_area; }
    AC_HAREA handle() const { return m_area.handle(); }

private:
    ImageSetArea m_area;
};

}  // namespace

TEST(ModelExperimentValues, TwoDyeingsOfTheNewForm)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ExperimentArea area(TwoDyeingsText());
    // Short names for the three results keep the table readable: a value, nothing found, and a
    // parameter name the key does not know.
    const AC_Result ok = AC_RESULT_SUCCESS;
    const AC_Result none = AC_RESULT_PROPERTY_NOT_FOUND;
    const AC_Result refused = AC_RESULT_INVALID_PARAM;
    // The method list has one entry for each experiment channel, under either key. The dyeing
    // parameters have a single answer, so "primaryAntibody" is empty although the first record
    // says "anti-GFP": the last record has none. "remark" of BIO_OtherParam is not found because
    // the first method is not "Other", even though the last record is of that kind. "target" is
    // refused for the same key, so the name is judged before the method.
    CheckRows(area.handle(),
              {
                  {L"BIO_ExperimentInfo", kCh1, L"dyeingMethod", ok, 2, {L"Immunofluorescence", L"Other"}},
                  {L"QDChannel", kCh1, L"dyeingMethod", ok, 2, {L"Immunofluorescence", L"Other"}},
                  {L"BIO_ExperimentInfo", kCh1, L"dyeingMethodName", refused, -1, {}},
                  // Judged by the first channel, answered from the last one.
                  {L"BIO_ImmunostainingParam", kCh1, L"remark", ok, 1, {L"second"}},
                  {L"BIO_ImmunostainingParam", kCh1, L"primaryAntibody", ok, 1, {L""}},
                  {L"BIO_ImmunostainingParam", kCh1, L"concentration", refused, -1, {}},
                  {L"BIO_ImmunostainingParam", kCh1, L"target", refused, -1, {}},
                  {L"BIO_OtherParam", kCh1, L"remark", none, 0, {}},
                  {L"BIO_OtherParam", kCh1, L"target", refused, -1, {}},
                  {L"BIO_FluorescentProteinParam", kCh1, L"target", none, 0, {}},
              });
}

TEST(ModelExperimentValues, DyeingKindsByTheFirstChannel)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The method and the record type are separate columns because both have to fit the key before
    // a value is answered.
    struct Row {
        const char* method;
        std::string type;
        std::string children;
        const wchar_t* key;
        const wchar_t* parameter;
        AC_Result result;
        int count;
        std::vector<Expected> values;
    };
    // The vector row fills three children and asks for the last, so a mix-up of neighbouring
    // fields would show. The last row passes the method check with "Other" but holds an
    // immunostaining record; its remark "r" must not be returned.
    const Row rows[] = {
        {"Fluorescence protein", kFluorescent,
         Element("qdCommonphase:target", "actin") + Element("qdCommonphase:reporter", "GFP") +
             Element("qdCommonphase:vector", "pEGFP"),
         L"BIO_FluorescentProteinParam", L"vector", AC_RESULT_SUCCESS, 1, {L"pEGFP"}},
        {"Fluorescence protein", kFluorescent, Element("qdCommonphase:reporter", "GFP"), L"BIO_FluorescentProteinParam",
         L"reporter", AC_RESULT_SUCCESS, 1, {L"GFP"}},
        // Compared byte for byte: another case is another method.
        {"fluorescence protein", kFluorescent, Element("qdCommonphase:target", "actin"),
         L"BIO_FluorescentProteinParam", L"target", AC_RESULT_PROPERTY_NOT_FOUND, 0, {}},
        {"Other", kOther, Element("qdCommonphase:concentration", "5%"), L"BIO_OtherParam", L"concentration",
         AC_RESULT_SUCCESS, 1, {L"5%"}},
        {"Immunofluorescence", kImmunostaining, Element("qdCommonphase:secondaryAntibodyConcentration", "1:200"),
         L"BIO_ImmunostainingParam", L"secondaryAntibodyConcentration", AC_RESULT_SUCCESS, 1, {L"1:200"}},
        // The method matches, the record is of another kind.
        {"Other", kImmunostaining, Element("qdCommonphase:remark", "r"), L"BIO_OtherParam", L"remark",
         AC_RESULT_PROPERTY_NOT_FOUND, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        // Each row gets an area with one experiment channel. First and last channel are then the
        // same, which keeps the rule of the two-dyeings test out of these results.
        ExperimentArea area(ExperimentText(ExperimentChannel(row.method, row.type, row.children)));
        CheckRows(area.handle(), {{row.key, kCh1, row.parameter, row.result, row.count, row.values}});
    }
}

TEST(ModelExperimentValues, CountQueryThenShortArray)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // Three channels, so that an array of two is one too short.
    ExperimentArea area(ExperimentText(ExperimentChannel("Other", kOther, "") +
                                       ExperimentChannel("Immunofluorescence", kImmunostaining, "") +
                                       ExperimentChannel("Other", kOther, "")));
    const AreaProperty info(area.handle(), L"BIO_ExperimentInfo", kCh1);
    ASSERT_EQ(info.result(), AC_RESULT_SUCCESS);
    // Starts at -1 so that a call which left the count alone would be noticed.
    int count = -1;
    // A null array of size 0 asks for the count and still succeeds.
    EXPECT_EQ(_AC_GetPropertyValue(&info.record(), L"dyeingMethod", nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 3);
    // Zeroed first: a null string pointer afterwards proves that nothing was written.
    AC_VALUE two[2] = {};
    count = -1;
    // A short array is an error, not a partial answer. The count still gives the 3 entries needed,
    // the first entry stays untouched and the record keeps no string, so a caller can retry with a
    // larger array.
    EXPECT_EQ(_AC_GetPropertyValue(&info.record(), L"dyeingMethod", two, 2, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(two[0].value.pszString, nullptr);
    EXPECT_TRUE(info.record().vvalues.empty());

    // Earlier strings stay valid while later requests add their own.
    const Answer first = Ask(&info.record(), L"dyeingMethod");
    const Answer second = Ask(&info.record(), L"dyeingMethod");
    ASSERT_EQ(first.count, 3);
    // The pointers differ because each request stores its own strings in the record. A caller may
    // go on using an earlier answer after asking again.
    EXPECT_NE(first.values[1].value.pszString, second.values[1].value.pszString);
    EXPECT_EQ(std::wstring(first.values[1].value.pszString), L"Immunofluorescence");
    // Two full requests of three strings make 6. The count query and the short array added none.
    EXPECT_EQ(info.record().vvalues.size(), 6U);
}

// Without experiment values the experiment id and the new-form mark are
// never recorded: a dyeing record alone is the old form.
TEST(ModelExperimentValues, OldFormHasNoParameters)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The record has no method, and its only child, a label, is none of the parameters asked here.
    ExperimentArea area(
        ExperimentText(ExperimentChannel(nullptr, kFluorescent, "<qdCommonphase:label>x</qdCommonphase:label>")));
    const AreaProperty dyeing(area.handle(), L"BIO_FluorescentProteinParam", kCh1);
    // Obtaining the property succeeds; it is the values that are missing.
    ASSERT_EQ(dyeing.result(), AC_RESULT_SUCCESS);
    CNOXXmlGenerator& model = area.area().area().xml_generator;
    // Both conditions of the case are checked before it is used: the parameter is recorded, while
    // the mark of the new form is not.
    ASSERT_TRUE(model.isBIOPropertyKeyPresent(L"BIO_FluorescentProteinParam", L"target"));
    ASSERT_FALSE(model.isBIOPropertyKeyPresent(L"QDChannel", L"New_ExperimentInfo"));
    // The first channel's method made to match: still nothing to answer.
    ASSERT_EQ(model.GetQDExperimentInfo().channels.size(), 1U);
    // Rules out the method check as the reason for the empty answers below, since the first
    // channel now fits BIO_FluorescentProteinParam.
    model.GetQDExperimentInfo().channels.front().dyeingMethod = "Fluorescence protein";
    // Even "anything" is reported as not found. In the old form an unknown name is not refused,
    // unlike in the table of the two dyeings.
    for (const wchar_t* parameter : {L"target", L"reporter", L"primaryAntibody", L"anything"}) {
        const Answer answer = Ask(&dyeing.record(), parameter);
        EXPECT_EQ(answer.result, AC_RESULT_PROPERTY_NOT_FOUND) << parameter;
        EXPECT_EQ(answer.count, 0) << parameter;
    }
    const AreaProperty info(area.handle(), L"BIO_ExperimentInfo", kCh1);
    ASSERT_EQ(info.result(), AC_RESULT_SUCCESS);
    // The method list stays empty too, although a channel with a method was just put into the
    // model: the channel list alone is not enough for an answer.
    const Answer methods = Ask(&info.record(), L"dyeingMethod");
    EXPECT_EQ(methods.result, AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(methods.count, 0);
}

TEST(ModelExperimentValues, NoExperimentOfTheChannel)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ExperimentArea area(TwoDyeingsText());
    // CH9 is not in the text. The parameter names are valid, so the result is that nothing was
    // found, not a refusal.
    CheckRows(area.handle(), {
                                 {L"BIO_ExperimentInfo", {{L"channelId", L"CH9"}}, L"dyeingMethod",
                                  AC_RESULT_PROPERTY_NOT_FOUND, 0, {}},
                                 {L"BIO_ImmunostainingParam", {{L"channelId", L"CH9"}}, L"remark",
                                  AC_RESULT_PROPERTY_NOT_FOUND, 0, {}},
                             });
}

TEST(ModelExperimentValues, DyeingMethodTakesWideCharactersAsBytes)
{
    CQDExperimentInfo info;
    // Without channels there is no first method to compare, so even an empty name does not match.
    EXPECT_FALSE(CheckDyeingMethod(info, L""));
    // Only the first channel counts: "Other" matches, while "Immunofluorescence" in the second
    // does not. The whole text must agree, so "Othe" and "Others" both fail.
    info.channels.resize(2);
    info.channels[0].dyeingMethod = "Other";
    info.channels[1].dyeingMethod = "Immunofluorescence";
    EXPECT_TRUE(CheckDyeingMethod(info, L"Other"));
    EXPECT_FALSE(CheckDyeingMethod(info, L"Immunofluorescence"));
    EXPECT_FALSE(CheckDyeingMethod(info, L"Othe"));
    EXPECT_FALSE(CheckDyeingMethod(info, L"Others"));
    // U+014F keeps only its low byte 'O' (0x4F).
    EXPECT_TRUE(CheckDyeingMethod(info, L"\u014Fther"));
}
