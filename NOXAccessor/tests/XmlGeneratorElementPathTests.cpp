// Element-path reads and edits over a hand-written image-properties text.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <thread>
#include <xercesc/sax/SAXParseException.hpp>

#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

// Two channel ids CH2 (the first without a photon flag), a channel with an
// unknown flag and one with an empty interval, camera exposure settings of
// CH2 (no "locked") and CH1, and a second acquisition that is never searched.
const std::string kImageProperties = R"(<?xml version="1.0" encoding="UTF-8"?>
<lsmimage:imageProperties xmlns:lsmimage="urn:test:lsmimage">
  <commonimage:acquisition>
    <commonimage:phase>
      <commonphase:group>
        <commonphase:channel id="CH1">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>true</qdCommonphase:enableDisplayPhoton>
            <qdCommonphase:interval>1.5</qdCommonphase:interval>
            <qdCommonphase:backgroundIntensity>12</qdCommonphase:backgroundIntensity>
          </root:productData>
        </commonphase:channel>
        <commonphase:channel id="CH2">
          <root:productData>
            <qdCommonphase:interval>2.5</qdCommonphase:interval>
          </root:productData>
        </commonphase:channel>
        <commonphase:channel id="CH2">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>false</qdCommonphase:enableDisplayPhoton>
            <qdCommonphase:interval>9.5</qdCommonphase:interval>
          </root:productData>
        </commonphase:channel>
        <commonphase:channel id="CH3">
          <root:productData>
            <qdCommonphase:enableDisplayPhoton>maybe</qdCommonphase:enableDisplayPhoton>
            <qdCommonphase:interval></qdCommonphase:interval>
          </root:productData>
        </commonphase:channel>
      </commonphase:group>
    </commonimage:phase>
    <commonimage:imagingParam>
      <root:productData>
        <qdLsmparam:integration>
          <qdLsmparam:accumulateKalmanCount>3</qdLsmparam:accumulateKalmanCount>
        </qdLsmparam:integration>
        <trmCameraparam:zoomMagnification>12.3</trmCameraparam:zoomMagnification>
      </root:productData>
      <cameraparam:exposureMode>
        <cameraparam:mode>Auto</cameraparam:mode>
      </cameraparam:exposureMode>
      <cameraparam:channelParam id="CH2">
        <cameraparam:exposure>
          <cameraparam:autoExposure>
            <cameraparam:targetValue>10</cameraparam:targetValue>
          </cameraparam:autoExposure>
        </cameraparam:exposure>
      </cameraparam:channelParam>
      <cameraparam:channelParam id="CH1">
        <cameraparam:exposure>
          <cameraparam:autoExposure locked="false">
            <cameraparam:autoExposureType>Average</cameraparam:autoExposureType>
            <cameraparam:targetValue>50</cameraparam:targetValue>
            <cameraparam:maxExposureTime>100.0</cameraparam:maxExposureTime>
            <cameraparam:spotSize>2.5</cameraparam:spotSize>
            <cameraparam:exposureAdjustment>-1</cameraparam:exposureAdjustment>
            <cameraparam:sflMode>false</cameraparam:sflMode>
          </cameraparam:autoExposure>
          <cameraparam:manualExposure>
            <cameraparam:exposureTime>20.0</cameraparam:exposureTime>
          </cameraparam:manualExposure>
        </cameraparam:exposure>
      </cameraparam:channelParam>
    </commonimage:imagingParam>
  </commonimage:acquisition>
  <commonimage:acquisition>
    <commonimage:phase>
      <commonphase:group>
        <commonphase:channel id="CH9">
          <root:productData>
            <qdCommonphase:interval>7.5</qdCommonphase:interval>
          </root:productData>
        </commonphase:channel>
      </commonphase:group>
    </commonimage:phase>
  </commonimage:acquisition>
</lsmimage:imageProperties>
)";

// The whole text as pointer and byte count, the form the read calls take; the edit tests work on
// their own copy of the string.
const char* Data() { return kImageProperties.data(); }
int32_t Length() { return static_cast<int32_t>(kImageProperties.size()); }

// One table entry: read makes the call and returns its result, check then looks at what the same
// generator has stored. Both run for each row, so a failing read is also checked for leaving
// nothing behind.
struct ReadRow {
    const char* name;
    std::function<bool(CNOXXmlGenerator&)> read;
    bool expected;
    std::function<void(CNOXXmlGenerator&)> check;
};

// The channel reads follow a path of element names, with an id choosing the channel, and store the
// value under that id in the generator's map. True means that a usable value was found; an unknown
// flag text, an empty interval or an unknown id gives false.
TEST(XmlGeneratorElementPath, ReadsStoreWhatThePathLeadsTo)
{
    const ReadRow rows[] = {
        {"photon true", [](CNOXXmlGenerator& g) { return g.ReadEnableDisplayPhoton(Data(), Length(), "CH1"); }, true,
         [](CNOXXmlGenerator& g) {
             EXPECT_EQ(g.GetChannel()->at("CH1").enableDisplayPhoton, CChannelData::PHOTON_ENABLED);
         }},
        // The first CH2 lacks the flag: the search goes on to the second CH2.
        {"photon after failed branch",
         [](CNOXXmlGenerator& g) { return g.ReadEnableDisplayPhoton(Data(), Length(), "CH2"); }, true,
         [](CNOXXmlGenerator& g) {
             // This value can come from nowhere but the second CH2, so a dead end deeper in the
             // path must send the search back to the next element with the same id.
             EXPECT_EQ(g.GetChannel()->at("CH2").enableDisplayPhoton, CChannelData::PHOTON_DISABLED);
         }},
        {"photon unknown text", [](CNOXXmlGenerator& g) { return g.ReadEnableDisplayPhoton(Data(), Length(), "CH3"); },
         false, [](CNOXXmlGenerator& g) { EXPECT_EQ(g.GetChannel()->count("CH3"), 0U); }},
        {"interval CH1", [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseInterval(Data(), Length(), "CH1"); }, true,
         [](CNOXXmlGenerator& g) {
             // The flag separates a value that was read from a member that was never set.
             EXPECT_TRUE(g.GetChannel()->at("CH1").hasInterval);
             EXPECT_DOUBLE_EQ(g.GetChannel()->at("CH1").interval, 1.5);
         }},
        // The first CH2 has an interval: the second one is never reached.
        {"interval CH2", [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseInterval(Data(), Length(), "CH2"); }, true,
         [](CNOXXmlGenerator& g) { EXPECT_DOUBLE_EQ(g.GetChannel()->at("CH2").interval, 2.5); }},
        {"interval empty", [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseInterval(Data(), Length(), "CH3"); },
         false, [](CNOXXmlGenerator& g) { EXPECT_EQ(g.GetChannel()->count("CH3"), 0U); }},
        {"interval unknown id",
         [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseInterval(Data(), Length(), "CH7"); }, false,
         [](CNOXXmlGenerator& g) { EXPECT_EQ(g.GetChannel()->count("CH7"), 0U); }},
        // CH9 sits in the second acquisition only.
        {"second acquisition", [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseInterval(Data(), Length(), "CH9"); },
         false, [](CNOXXmlGenerator& g) { EXPECT_EQ(g.GetChannel()->count("CH9"), 0U); }},
        {"background intensity",
         [](CNOXXmlGenerator& g) { return g.ReadqdCommonphaseBackgroundIntensity(Data(), Length(), "CH1"); }, true,
         [](CNOXXmlGenerator& g) {
             EXPECT_TRUE(g.GetChannel()->at("CH1").hasBackgroundIntensity);
             EXPECT_EQ(g.GetChannel()->at("CH1").backgroundIntensity, 12);
         }},
        {"Kalman count",
         [](CNOXXmlGenerator& g) {
             // The count comes back through a pointer, so the row compares it inside the call;
             // after a failed read the comparison is skipped.
             int32_t count = 0;
             return g.ReadqdLsmparamAccumulateKalmanCount(Data(), Length(), &count) && count == 3;
         },
         true, [](CNOXXmlGenerator&) {}},
        {"zoom",
         [](CNOXXmlGenerator& g) {
             double zoom = 0.0;
             return g.ReadINDUSTRY_ZoomMagnification(Data(), Length(), &zoom) && zoom == 12.3;
         },
         true,
         [](CNOXXmlGenerator& g) {
             // The zoom goes to the caller's variable and also stays in the camera parameters,
             // where later calls can find it.
             EXPECT_TRUE(g.GetCameraParam().hasZoomMagnification);
             EXPECT_DOUBLE_EQ(g.GetCameraParam().zoomMagnification, 12.3);
         }},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new generator, because values once read are kept and can answer later
        // calls, which would let one row affect another.
        CNOXXmlGenerator generator;
        EXPECT_EQ(row.read(generator), row.expected);
        row.check(generator);
    }
}

using Edit = std::function<bool(CNOXXmlGenerator&, std::string&)>;

// One table entry: edit changes the text it is given, and written says what must be in it
// afterwards. A null written covers two outcomes, value already equal and element not found;
// expected tells them apart.
struct EditRow {
    const char* name;
    Edit edit;
    bool expected;
    const char* written;  // the element as it stands afterwards; null: text unchanged
};

// Binds a text length to the call so the rows stay short.
template <typename F>
Edit WithLength(F call)
{
    // The length is taken when the row runs, from that row's copy of the text. The lambda keeps
    // its own copy of call, so the returned function can outlive the argument.
    return [call](CNOXXmlGenerator& g, std::string& xml) { return call(g, xml, static_cast<int32_t>(xml.size())); };
}

TEST(XmlGeneratorElementPath, EditsRewriteOnlyWhatDiffers)
{
    using G = CNOXXmlGenerator;
    // An edit to the value already there returns true and leaves the text byte for byte as it was;
    // a new value rewrites it. Where the id, element or attribute is missing, the result is false
    // and the edit does not create it. Zoom, exposure times and spot size are written with one
    // decimal.
    const EditRow rows[] = {
        {"photon same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditEnableDisplayPhoton(x, n, "CH1", "true"); }),
         true, nullptr},
        {"photon new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditEnableDisplayPhoton(x, n, "CH1", "false"); }),
         true, "<qdCommonphase:enableDisplayPhoton>false</qdCommonphase:enableDisplayPhoton>"},
        {"photon unknown id",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditEnableDisplayPhoton(x, n, "CH7", "false"); }),
         false, nullptr},
        {"zoom same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditINDUSTRY_ZoomMagnification(x, n, 12.3); }), true,
         nullptr},
        {"zoom new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditINDUSTRY_ZoomMagnification(x, n, 4.0); }), true,
         "<trmCameraparam:zoomMagnification>4.0</trmCameraparam:zoomMagnification>"},
        // 12.34 differs from 12.3, but one decimal writes 12.3 again.
        {"zoom one decimal",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditINDUSTRY_ZoomMagnification(x, n, 12.34); }),
         true, "<trmCameraparam:zoomMagnification>12.3</trmCameraparam:zoomMagnification>"},
        {"mode same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraExposureMode(x, n, "Auto"); }), true,
         nullptr},
        {"mode new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraExposureMode(x, n, "Manual"); }), true,
         "<cameraparam:mode>Manual</cameraparam:mode>"},
        {"locked same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_locked(x, n, "CH1", false); }),
         true, nullptr},
        {"locked new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_locked(x, n, "CH1", true); }), true,
         "<cameraparam:autoExposure locked=\"true\">"},
        {"locked missing",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_locked(x, n, "CH2", true); }),
         false, nullptr},
        {"type same", WithLength([](G& g, std::string& x, int32_t n) {
             return g.EditCameraAeInfo_autoExposureType(x, n, "CH1", "Average");
         }),
         true, nullptr},
        {"type new", WithLength([](G& g, std::string& x, int32_t n) {
             return g.EditCameraAeInfo_autoExposureType(x, n, "CH1", "Peak");
         }),
         true, "<cameraparam:autoExposureType>Peak</cameraparam:autoExposureType>"},
        {"target same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_targetValue(x, n, "CH1", 50); }),
         true, nullptr},
        {"target new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_targetValue(x, n, "CH1", -70); }),
         true, "<cameraparam:targetValue>-70</cameraparam:targetValue>"},
        {"target of CH2",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_targetValue(x, n, "CH2", 11); }),
         true, "<cameraparam:targetValue>11</cameraparam:targetValue>"},
        {"max exposure same", WithLength([](G& g, std::string& x, int32_t n) {
             return g.EditCameraAeInfo_maxExposureTime(x, n, "CH1", 100.0);
         }),
         true, nullptr},
        {"max exposure new", WithLength([](G& g, std::string& x, int32_t n) {
             // 33.25 lies exactly between two one-decimal values and has an exact binary form, so
             // the tie goes to the even digit: 33.2, not 33.3.
             return g.EditCameraAeInfo_maxExposureTime(x, n, "CH1", 33.25);
         }),
         true, "<cameraparam:maxExposureTime>33.2</cameraparam:maxExposureTime>"},
        {"spot same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_spotSize(x, n, "CH1", 2.5); }),
         true, nullptr},
        {"spot new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_spotSize(x, n, "CH1", 5.0); }),
         true, "<cameraparam:spotSize>5.0</cameraparam:spotSize>"},
        {"adjustment same", WithLength([](G& g, std::string& x, int32_t n) {
             return g.EditCameraAeInfo_exposureAdjustment(x, n, "CH1", -1);
         }),
         true, nullptr},
        {"adjustment new", WithLength([](G& g, std::string& x, int32_t n) {
             // Whole numbers are written without a decimal part, unlike the exposure times.
             return g.EditCameraAeInfo_exposureAdjustment(x, n, "CH1", 2);
         }),
         true, "<cameraparam:exposureAdjustment>2</cameraparam:exposureAdjustment>"},
        {"sfl same",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_sflMode(x, n, "CH1", false); }),
         true, nullptr},
        {"sfl new",
         WithLength([](G& g, std::string& x, int32_t n) { return g.EditCameraAeInfo_sflMode(x, n, "CH1", true); }),
         true, "<cameraparam:sflMode>true</cameraparam:sflMode>"},
        {"manual same", WithLength([](G& g, std::string& x, int32_t n) {
             return g.EditCameraAeInfo_manualExposureTime(x, n, "CH1", 20.0);
         }),
         true, nullptr},
        {"manual new", WithLength([](G& g, std::string& x, int32_t n) {
             // The double nearest to 0.05 is slightly larger than 0.05, so one decimal gives 0.1
             // and not 0.0.
             return g.EditCameraAeInfo_manualExposureTime(x, n, "CH1", 0.05);
         }),
         true, "<cameraparam:exposureTime>0.1</cameraparam:exposureTime>"},
        {"manual of CH2 absent", WithLength([](G& g, std::string& x, int32_t n) {
             // CH2 has an autoExposure but no manualExposure, so the path ends before the exposure
             // time.
             return g.EditCameraAeInfo_manualExposureTime(x, n, "CH2", 1.0);
         }),
         false, nullptr},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE(row.name);
        CNOXXmlGenerator generator;
        std::string xml = kImageProperties;
        EXPECT_EQ(row.edit(generator, xml), row.expected);
        if (row.written == nullptr) {
            // Comparing the whole text shows that the document was not serialised again, which
            // would have changed the line ends even with equal values.
            EXPECT_EQ(xml, kImageProperties);
            continue;
        }
        EXPECT_NE(xml.find(row.written), std::string::npos) << xml;
        // The source has bare line feeds, so a carriage return proves that the text went through
        // the serialiser. The 12.34 row depends on this check, since its element text was there
        // before the edit as well.
        EXPECT_NE(xml.find("\r\n"), std::string::npos);
        // The rest of the text survives the rewrite.
        EXPECT_NE(xml.find("<qdCommonphase:interval>9.5</qdCommonphase:interval>"), std::string::npos);
        // CH9 stands in the second acquisition, which the edits do not search, so finding it shows
        // that parts outside the path are written back too.
        EXPECT_NE(xml.find("<commonphase:channel id=\"CH9\">"), std::string::npos);
    }
}

TEST(XmlGeneratorElementPath, ReplacedElementLosesAttributesAndChildren)
{
    // The target value carries an attribute and wraps its number in a child element. After the
    // edit just the plain number may be left, so anything else stored in that element is lost.
    const std::string text =
        "<r><commonimage:acquisition><commonimage:imagingParam><cameraparam:channelParam id=\"C\">"
        "<cameraparam:exposure><cameraparam:autoExposure><cameraparam:targetValue unit=\"u\">"
        "<x>5</x></cameraparam:targetValue></cameraparam:autoExposure></cameraparam:exposure>"
        "</cameraparam:channelParam></commonimage:imagingParam></commonimage:acquisition></r>";
    CNOXXmlGenerator generator;
    std::string xml = text;
    EXPECT_TRUE(generator.EditCameraAeInfo_targetValue(xml, static_cast<int32_t>(xml.size()), "C", 6));
    EXPECT_NE(xml.find("<cameraparam:targetValue>6</cameraparam:targetValue>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("unit="), std::string::npos);
}

TEST(XmlGeneratorElementPath, CachedValuesOutliveTheTextUntilAZoomEdit)
{
    CNOXXmlGenerator generator;
    int32_t count = 0;
    // This first read fills the generator's stored count, which the next call uses. The test stops
    // here if it fails, since the later checks would then mean nothing.
    ASSERT_TRUE(generator.ReadqdLsmparamAccumulateKalmanCount(Data(), Length(), &count));
    std::string other = kImageProperties;
    // The second text differs in the count alone, 8 in place of 3.
    other.replace(other.find(">3<"), 3, ">8<");
    // Clearing the variable shows that the 3 below is delivered by the call and not left over.
    count = 0;
    EXPECT_TRUE(
        generator.ReadqdLsmparamAccumulateKalmanCount(other.data(), static_cast<int32_t>(other.size()), &count));
    // The stored 3 wins over the 8 in the text. A generator that has read this value keeps
    // answering for its first text, so a different document needs a new generator.
    EXPECT_EQ(count, 3);

    double zoom = 0.0;
    ASSERT_TRUE(generator.ReadINDUSTRY_ZoomMagnification(Data(), Length(), &zoom));
    std::string xml = kImageProperties;
    ASSERT_TRUE(generator.EditINDUSTRY_ZoomMagnification(xml, static_cast<int32_t>(xml.size()), 4.56));
    // Data() still says 12.3. The 4.6 therefore comes from the generator: the edit stored the
    // value as written, 4.56 rounded to one decimal, in place of the one read before.
    EXPECT_TRUE(generator.ReadINDUSTRY_ZoomMagnification(Data(), Length(), &zoom));
    EXPECT_DOUBLE_EQ(zoom, 4.6);
}

TEST(XmlGeneratorElementPath, FailuresLeaveTextAndModelAlone)
{
    CNOXXmlGenerator generator;
    const std::string noAcquisition = "<r><commonimage:phase/></r>";
    EXPECT_FALSE(
        generator.ReadqdCommonphaseInterval(noAcquisition.data(), static_cast<int32_t>(noAcquisition.size()), "CH1"));
    // The text holds no such value as -5, so finding it again shows that a failed read does not
    // touch the caller's variable.
    int32_t count = -5;
    EXPECT_FALSE(generator.ReadqdLsmparamAccumulateKalmanCount(noAcquisition.data(),
                                                               static_cast<int32_t>(noAcquisition.size()), &count));
    EXPECT_EQ(count, -5);
    // An empty map shows that the failed interval read did not add an entry for CH1 while
    // searching.
    EXPECT_TRUE(generator.GetChannel()->empty());

    const std::string broken = "<r><commonimage:acquisition>";
    // The elements are left open, so the parser throws. Missing elements are reported by false and
    // malformed text by an exception, so callers have to handle both.
    EXPECT_THROW(generator.ReadEnableDisplayPhoton(broken.data(), static_cast<int32_t>(broken.size()), "CH1"),
                 xercesc::SAXParseException);
    std::string xml = broken;
    EXPECT_THROW(generator.EditCameraExposureMode(xml, static_cast<int32_t>(xml.size()), "Auto"),
                 xercesc::SAXParseException);
    // The text must be parsed before it is changed, so a throw leaves the caller's string as it
    // was.
    EXPECT_EQ(xml, broken);
    // A length beyond the text is refused before anything is read.
    EXPECT_THROW(generator.EditCameraExposureMode(xml, static_cast<int32_t>(xml.size()) + 1, "Auto"), const char*);
}

// Written numbers ignore the host's locales: a comma-decimal global C++
// locale and, where installed, a German C locale on the thread.
TEST(XmlGeneratorElementPath, EditsWriteNumbersInTheClassicLocale)
{
    // Two kinds of locale are switched because C++ streams take the global C++ locale by default,
    // while the printf family follows the C locale of the thread; a number could be formatted
    // through either.
    const vordal::test::ScopedCommaDecimalLocale commaDecimals;
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    // Where the German locale is missing, previous stays null and the test goes on with the C++
    // locale alone. A successful uselocale returns a non-null value, so null can stand for not
    // switched.
    const locale_t previous = german != static_cast<locale_t>(nullptr) ? uselocale(german) : nullptr;

    CNOXXmlGenerator generator;
    std::string xml = kImageProperties;
    // An edit can change the length of the text, so the size is asked for again at each call.
    const auto size = [&xml] { return static_cast<int32_t>(xml.size()); };
    // Seven digits would show a thousands separator if grouping came in from a locale.
    EXPECT_TRUE(generator.EditCameraAeInfo_targetValue(xml, size(), "CH1", 1234567));
    EXPECT_TRUE(generator.EditCameraAeInfo_maxExposureTime(xml, size(), "CH1", 1234.5));
    // 0.25 is an exact tie at one decimal and goes to the even digit, giving 0.2.
    EXPECT_TRUE(generator.EditINDUSTRY_ZoomMagnification(xml, size(), 0.25));
    double zoom = 0.0;
    EXPECT_TRUE(generator.ReadINDUSTRY_ZoomMagnification(xml.data(), size(), &zoom));

    // The thread gets its old locale back before the German one is freed, as a locale in use must
    // not be freed.
    if (previous != nullptr) {
        uselocale(previous);
        freelocale(german);
    }
    EXPECT_NE(xml.find("<cameraparam:targetValue>1234567</cameraparam:targetValue>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<cameraparam:maxExposureTime>1234.5</cameraparam:maxExposureTime>"), std::string::npos);
    EXPECT_NE(xml.find("<trmCameraparam:zoomMagnification>0.2</trmCameraparam:zoomMagnification>"),
              std::string::npos);
    // The read gives the rounded 0.2, matching the text, and not the 0.25 passed to the edit.
    EXPECT_DOUBLE_EQ(zoom, 0.2);
}

// Each thread has its own generator and its own copy of the text. What the calls could still share
// is state inside the generator's code or the XML library, and that must not mix up the two edits.
TEST(XmlGeneratorElementPath, TwoAreasEditOnTwoThreads)
{
    constexpr int kRounds = 40;
    std::string results[2];
    // Each thread writes to its own array elements, and the main thread reads them after both
    // joins, so no lock is needed.
    bool allTrue[2] = {true, true};
    auto work = [&](int area) {
        CNOXXmlGenerator generator;
        for (int i = 0; i < kRounds; ++i) {
            std::string xml = kImageProperties;
            // The and-assignment keeps one failed round visible: a later success cannot turn the
            // flag back to true.
            allTrue[area] &= generator.EditCameraAeInfo_targetValue(xml, static_cast<int32_t>(xml.size()), "CH1",
                                                                    area == 0 ? 111 : 222);
            // Just the last of the 40 texts is kept, so the searches below look at that one;
            // earlier rounds are covered by the flag.
            results[area] = xml;
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();
    EXPECT_TRUE(allTrue[0] && allTrue[1]);
    EXPECT_NE(results[0].find("<cameraparam:targetValue>111</cameraparam:targetValue>"), std::string::npos);
    EXPECT_NE(results[1].find("<cameraparam:targetValue>222</cameraparam:targetValue>"), std::string::npos);
    // Neither 111 nor 222 occurs in the source text, so finding the other thread's number would
    // mean that results crossed.
    EXPECT_EQ(results[0].find("222"), std::string::npos);
    EXPECT_EQ(results[1].find("111"), std::string::npos);
}

}  // namespace
