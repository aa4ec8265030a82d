// "commonimage:general" and "commonimage:system": built from the model and
// read back with their presence keys.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using xmlgen_test::ElementChildren;
using xmlgen_test::Serialised;

constexpr int64_t kClock = 1614643205;  // 2021-03-02 00:00:05 UTC
// The same instant as kClock in the form the generator writes, with a numeric +00:00 offset. The
// two constants must be changed together.
constexpr char kClockText[] = "2021-03-02T00:00:05+00:00";

// The image-properties text with the general and system elements of the model.
std::string Generated(CNOXXmlGenerator& generator)
{
    // Starts from the generator's image-properties template, so the elements are added to a root
    // like that of real output. The generator is not const because AddNodeGeneral can store a
    // creation time in its model.
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_IMAGE_PROPERTIES, ""));
    generator.AddNodeGeneral(parser->getDocument());
    generator.AddNodeSystem(parser->getDocument());
    return Serialised(*parser);
}

// An image-properties text around body.
std::string Properties(const std::string& body)
{
    // The parser needs each prefix used in body to be declared on the root. The short namespace
    // names are enough because the readers match on prefixed element names, as the case with
    // another prefix shows.
    return "<lsmimage:imageProperties xmlns:lsmimage=\"urn:l\" xmlns:commonimage=\"urn:c\" xmlns:base=\"urn:b\">" +
           body + "</lsmimage:imageProperties>";
}

// Calls any of the readers through a member pointer, so the tests can share one way of passing
// text. The length is in bytes without the terminator, and a temporary text lives until the call
// has returned.
template <typename Read>
void ReadWith(CNOXXmlGenerator& generator, Read read, const std::string& text)
{
    (generator.*read)(text.data(), static_cast<int32_t>(text.size()));
}

// With no creation time in the model, the generator takes the clock's time and also stores it, so
// that writing the same model again gives the same time. Other empty values produce no elements.
TEST(XmlGeneratorGeneral, EmptyModelWritesOnlyTheCreationTimeAndKeepsIt)
{
    const vordal::xmlgen::ScopedFixedClock clock(kClock);
    CNOXXmlGenerator generator;
    const std::string text = Generated(generator);
    EXPECT_THAT(ElementChildren(text, "commonimage:general"),
                ElementsAre(std::string("base:creationDateTime=") + kClockText));
    EXPECT_THAT(ElementChildren(text, "commonimage:system"), IsEmpty());
    // An empty list of children does not by itself prove that the element exists, so the text is
    // searched for the element written without content.
    EXPECT_NE(text.find("<commonimage:system/>"), std::string::npos);
    EXPECT_EQ(generator.GetGeneral().creationDateTime, kClockText);
}

// Name and sample name come from the work info and the rest from the general data, yet they are
// merged into one fixed order. The stored creation time wins over the fixed clock, and of the
// three tags the empty one is dropped.
TEST(XmlGeneratorGeneral, FullModelInTheFixedOrderWithEmptyTagsLeftOut)
{
    const vordal::xmlgen::ScopedFixedClock clock(kClock);
    CNOXXmlGenerator generator;
    CGeneralData general;
    general.description = "comment";
    general.tags = {"a", "", "b"};
    general.creationDateTime = "2000-01-01T00:00:00+00:00";
    general.updateDateTime = "2001-01-01T00:00:00+00:00";
    generator.SetGeneral(general);
    generator.GetWorkInfo().name = "work";
    generator.GetWorkInfo().sampleName = "sample";
    // The values are positional: system name, version, device, user, updating user. The expected
    // elements follow the same order.
    generator.SetSystem({"sys", "1.0", "dev", "user", "updater"});
    const std::string text = Generated(generator);
    EXPECT_THAT(ElementChildren(text, "commonimage:general"),
                ElementsAre("base:name=work", "base:description=comment",
                            "base:creationDateTime=2000-01-01T00:00:00+00:00",
                            "base:updateDateTime=2001-01-01T00:00:00+00:00", "base:sampleName=sample", "base:tags=a",
                            "base:tags=b"));
    EXPECT_THAT(ElementChildren(text, "commonimage:system"),
                ElementsAre("base:systemName=sys", "base:systemVersion=1.0", "base:deviceName=dev",
                            "base:userName=user", "base:updateUserName=updater"));
}

// Values are taken from the first general element alone, and presence keys are recorded beside
// them. The update keys are recorded even when the text has no general element; the creation key
// needs an actual creationDateTime.
TEST(XmlGeneratorGeneral, ReadDateTimeRecordsTheUpdateKeysEveryTimeAndTheCreationKeyWhenMet)
{
    // The keys cover both spellings of the property name combined with both spellings of the type,
    // 2*2 = 4, joined by an underscore. Their order matters, since the whole list is compared.
    const std::vector<std::string> updateKeys = {"UpdateDateTime_dateTime", "UpdateDataTime_dateTime",
                                                 "UpdateDateTime_dataTime", "UpdateDataTime_dataTime"};
    const struct {
        const char* name;
        std::string text;
        bool creationKey;
        const char* description;
        const char* creation;
        const char* update;
    } cases[] = {
        {"no general element", Properties("<commonimage:system/>"), false, "old", "old", "old"},
        {"update only", Properties("<commonimage:general><base:updateDateTime>U</base:updateDateTime></commonimage:general>"),
         false, "old", "old", "U"},
        {"all three, empty description",
         Properties("<commonimage:general><base:description/><base:creationDateTime>C</base:creationDateTime>"
                    "<base:updateDateTime>U</base:updateDateTime></commonimage:general>"),
         true, "", "C", "U"},
        {"second general ignored",
         Properties("<commonimage:general/><commonimage:general><base:creationDateTime>C</base:creationDateTime>"
                    "</commonimage:general>"),
         false, "old", "old", "old"},
        {"other prefix for the same namespace",
         Properties("<commonimage:general><b:creationDateTime xmlns:b=\"urn:b\">C</b:creationDateTime>"
                    "</commonimage:general>"),
         false, "old", "old", "old"},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        // The old values tell an untouched field from one that was overwritten. An empty
        // description element does overwrite, leaving an empty string, while a missing one leaves
        // "old".
        generator.SetGeneral({"old", {}, "old", "old"});
        ReadWith(generator, &CNOXXmlGenerator::ReadDateTime, c.text);
        std::vector<std::string> expected = updateKeys;
        // The creation key is appended last, so the expected list has five entries when a creation
        // time was read and four otherwise.
        if (c.creationKey) {
            expected.push_back("CreationDateTime_dateTime");
        }
        EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries(), expected) << c.name;
        EXPECT_EQ(generator.GetGeneral().description, c.description) << c.name;
        EXPECT_EQ(generator.GetGeneral().creationDateTime, c.creation) << c.name;
        EXPECT_EQ(generator.GetGeneral().updateDateTime, c.update) << c.name;
        EXPECT_EQ(generator.isPropertyKeyPresent(L"CreationDateTime", L"dateTime"), c.creationKey) << c.name;
    }
}

// Presence keys accumulate over the life of the generator: two later reads of texts without a
// creation time do not remove the key. Lookups are case-sensitive in both name and type, and the
// BIO lookup does not see keys recorded by these readers.
TEST(XmlGeneratorGeneral, PresenceIsKeptAcrossLaterReadsAndComparedExactly)
{
    CNOXXmlGenerator generator;
    ReadWith(generator, &CNOXXmlGenerator::ReadDateTime,
             Properties("<commonimage:general><base:creationDateTime>C</base:creationDateTime></commonimage:general>"));
    ReadWith(generator, &CNOXXmlGenerator::ReadSystemInfo, Properties(""));
    ReadWith(generator, &CNOXXmlGenerator::ReadDateTime, Properties(""));
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"CreationDateTime", L"dateTime"));
    EXPECT_FALSE(generator.isPropertyKeyPresent(L"CreationDateTime", L"datetime"));
    EXPECT_FALSE(generator.isPropertyKeyPresent(L"creationDateTime", L"dateTime"));
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"UpdateDataTime", L"dataTime"));
    EXPECT_FALSE(generator.isBIOPropertyKeyPresent(L"CreationDateTime", L"dateTime"));
}

// The four system keys are recorded whether or not the text has a system element, so their
// presence says that the reader ran, not that values were found. The updating user is written by
// the generator but not read back.
TEST(XmlGeneratorGeneral, ReadSystemInfoRecordsItsKeysAndIgnoresTheUpdatingUser)
{
    CNOXXmlGenerator generator;
    ReadWith(generator, &CNOXXmlGenerator::ReadSystemInfo,
             Properties("<commonimage:system><base:systemName>S</base:systemName><base:systemVersion>V"
                        "</base:systemVersion><base:deviceName>D</base:deviceName><base:userName>U</base:userName>"
                        "<base:updateUserName>X</base:updateUserName></commonimage:system>"));
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("SystemInfo_name", "SystemInfo_version", "SystemInfo_deviceName", "SystemInfo_userName"));
    const CSystemData& system = generator.GetSystem();
    EXPECT_EQ(system.systemName, "S");
    EXPECT_EQ(system.systemVersion, "V");
    EXPECT_EQ(system.deviceName, "D");
    EXPECT_EQ(system.userName, "U");
    EXPECT_EQ(system.updateUserName, "");

    CNOXXmlGenerator without;
    ReadWith(without, &CNOXXmlGenerator::ReadSystemInfo, Properties(""));
    EXPECT_EQ(without.GetPropertyKeyPresenceList().Entries().size(), 4u);
}

// General elements are searched in order until one has a name or sample name. An empty name is
// enough, so N2 in the following element is not reached. An element with nothing but tags is
// passed over, and within the chosen element the last name wins. Unlike the time and system
// readers, this one records its key just when something was found.
TEST(XmlGeneratorGeneral, ReadWorkInfoStopsAfterTheFirstGeneralElementThatSuppliedAValue)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> keys;
        const char* workName;
        const char* sampleName;
    } cases[] = {
        {"none", Properties(""), {}, "old", "old"},
        {"empty name counts",
         Properties("<commonimage:general><base:name/></commonimage:general>"
                    "<commonimage:general><base:name>N2</base:name></commonimage:general>"),
         {"WorkInfo"}, "", "old"},
        {"first supplies nothing",
         Properties("<commonimage:general><base:tags>t</base:tags></commonimage:general>"
                    "<commonimage:general><base:sampleName>S</base:sampleName><base:name>N</base:name>"
                    "<base:name>N2</base:name></commonimage:general>"),
         {"WorkInfo"}, "N2", "S"},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        generator.GetWorkInfo() = {"old", "old"};
        ReadWith(generator, &CNOXXmlGenerator::ReadWorkInfo, c.text);
        EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries(), c.keys) << c.name;
        EXPECT_EQ(generator.GetWorkInfo().name, c.workName) << c.name;
        EXPECT_EQ(generator.GetWorkInfo().sampleName, c.sampleName) << c.name;
    }
}

// Any tags element, even an empty one, records the key and clears the old list. Only a non-empty
// tag ends the search: in the last case the first general element has an empty tag, the second
// supplies a and b, and c in the third is not read.
TEST(XmlGeneratorGeneral, ReadWorkListTagsReplacesTheListWithTheNonEmptyTags)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> keys;
        std::vector<std::string> tags;
    } cases[] = {
        {"none", Properties(""), {}, {"old"}},
        {"empty tags only", Properties("<commonimage:general><base:tags/><base:tags></base:tags></commonimage:general>"),
         {"WorkTagList"}, {}},
        {"first general with a tag",
         Properties("<commonimage:general><base:tags/></commonimage:general><commonimage:general><base:tags>a"
                    "</base:tags><base:name>n</base:name><base:tags></base:tags><base:tags>b</base:tags>"
                    "</commonimage:general><commonimage:general><base:tags>c</base:tags></commonimage:general>"),
         {"WorkTagList"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        generator.GetGeneral().tags = {"old"};
        ReadWith(generator, &CNOXXmlGenerator::ReadWorkListTags, c.text);
        EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries(), c.keys) << c.name;
        EXPECT_EQ(generator.GetGeneral().tags, c.tags) << c.name;
    }

    // Reading the same text twice must give one tag, not two, because the list is replaced and not
    // extended.
    CNOXXmlGenerator twice;
    const std::string text = Properties("<commonimage:general><base:tags>a</base:tags></commonimage:general>");
    ReadWith(twice, &CNOXXmlGenerator::ReadWorkListTags, text);
    ReadWith(twice, &CNOXXmlGenerator::ReadWorkListTags, text);
    EXPECT_THAT(twice.GetGeneral().tags, ElementsAre("a"));
}

// A text that does not parse must fail before anything is stored. The empty key list shows this
// best, because ReadDateTime otherwise records its update keys for any text it can parse.
TEST(XmlGeneratorGeneral, ReadersRejectBrokenTextsWithoutChangingTheModel)
{
    CNOXXmlGenerator generator;
    generator.SetGeneral({"old", {"t"}, "c", "u"});
    // The description element is never closed, so the end tag of general does not match and the
    // text is not well-formed.
    const std::string broken = "<commonimage:general><base:description>x</commonimage:general>";
    EXPECT_ANY_THROW(ReadWith(generator, &CNOXXmlGenerator::ReadDateTime, broken));
    EXPECT_ANY_THROW(ReadWith(generator, &CNOXXmlGenerator::ReadWorkListTags, broken));
    EXPECT_EQ(generator.GetGeneral().description, "old");
    EXPECT_THAT(generator.GetGeneral().tags, ElementsAre("t"));
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(), IsEmpty());
}

// The readers are independent, and each picks its own part out of one complete text, so all four
// are needed to restore the model. Dates are carried as plain text, which is why C and U pass
// unchanged.
TEST(XmlGeneratorGeneral, GeneratedTextReadsBackThroughEveryReader)
{
    CNOXXmlGenerator writer;
    // Characters beyond ASCII take several bytes in UTF-8, which checks that lengths are counted
    // in bytes and that the text survives both conversions.
    writer.SetGeneral({"\u00b5 \u00c4 \u4e2d", {"tag \u4e2d"}, "C", "U"});
    writer.GetWorkInfo() = {"N", "S"};
    writer.SetSystem({"sys", "v", "d", "u", "x"});
    const std::string text = Generated(writer);

    CNOXXmlGenerator reader;
    ReadWith(reader, &CNOXXmlGenerator::ReadDateTime, text);
    ReadWith(reader, &CNOXXmlGenerator::ReadSystemInfo, text);
    ReadWith(reader, &CNOXXmlGenerator::ReadWorkInfo, text);
    ReadWith(reader, &CNOXXmlGenerator::ReadWorkListTags, text);
    EXPECT_EQ(reader.GetGeneral().description, "\u00b5 \u00c4 \u4e2d");
    EXPECT_THAT(reader.GetGeneral().tags, ElementsAre("tag \u4e2d"));
    EXPECT_EQ(reader.GetGeneral().creationDateTime, "C");
    EXPECT_EQ(reader.GetGeneral().updateDateTime, "U");
    EXPECT_EQ(reader.GetWorkInfo().name, "N");
    EXPECT_EQ(reader.GetWorkInfo().sampleName, "S");
    EXPECT_EQ(reader.GetSystem().systemName, "sys");
    // The writer stored "x" here and it is in the text, but ReadSystemInfo skips it, so the round
    // trip loses this one field.
    EXPECT_EQ(reader.GetSystem().updateUserName, "");
}

}  // namespace
