// Virtual-slide and general values of the model road: sample, scan and
// macro image areas of a slide, the date-times, the user comment and the
// acquiring system, over generated image sets and hand-written texts.
#include <string>

#include "NOXAccessor/tests/ModelPropertyTestSupport.h"

using namespace vordal::test;

namespace {

// Fills a slide model for GeneratedSpec. Some fields, such as the staining and the scan's device
// id, are left unset so that the test can check how an empty text is answered.
void FillSlide(CNOXXmlGenerator& model)
{
    // One time has an offset and the other ends in "Z", so the same image covers a date-time that
    // is kept and one that is rewritten.
    model.GetGeneral().creationDateTime = "2021-03-02T00:00:05+09:00";
    model.GetGeneral().updateDateTime = "2021-03-03T10:00:00Z";
    // Emptied on purpose: the comment must still be answered, as one empty string.
    model.GetGeneral().description.clear();
    CSystemData& system = model.GetSystem();
    system.systemName = "Vordal";
    system.systemVersion = "2.1";
    system.deviceName = "SLIDEVIEW";
    system.userName = "op";
    CWsiCommonparam_SampleInfo& sample = model.GetSampleInfo();
    // The other sample values depend on this one. SampleWithoutAge shows that they are reported as
    // absent when no age is given.
    sample.age = 40;
    sample.name = "S-1";
    sample.tissue = "liver";
    // Stored as text, but answered as the number 1.
    sample.manualBarcodeIdInput = "true";
    CWsiCommonparam_ScanInfo& scan = model.GetScanInfo();
    scan.fileName = "slide.vsi";
    scan.shotCount = 120;
    CWsiCommonparam_MacroImageInfo& macro = model.GetMacroImageInfo();
    // The three areas have different numbers, so a swap between them would show. The four numbers
    // of each come back as the x, y, width and height of Rect.
    macro.scanArea = {1, 2, 300, 400};
    macro.slideArea = {0, 0, 760, 260};
    macro.labelArea = {600, 10, 150, 240};
}

// Sample information of a slide as a scanner writes it, without an age.
std::string SlideText(const std::string& sampleChildren)
{
    // The children are inserted as they are, so a test that needs an age passes it in itself. With
    // an empty string the sampleInfo element is still written.
    return ImagePropertiesText(
        "<commonimage:acquisition><commonimage:microscopeConfiguration><root:productData>"
        "<wsiCommonparam:sampleInfo>" +
        sampleChildren + "</wsiCommonparam:sampleInfo></root:productData></commonimage:microscopeConfiguration>"
                         "</commonimage:acquisition>");
}

CMN_RECT Rect(uint64_t x, uint64_t y, uint64_t width, uint64_t height) { return CMN_RECT{x, y, width, height}; }

}  // namespace

TEST(ModelGeneralValues, GeneratedSlide)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec(FillSlide), AC_OM_READ);
    // The update time answers to "dateTime" and "dataTime" under both UpdateDateTime and
    // UpdateDataTime, four pairs in all; the creation time accepts "dateTime" alone. The parameter
    // names are not the model's field names: systemName is asked as "name", and "systemName" is
    // refused. Unset texts such as "staining" and "deviceId" succeed with one empty string.
    CheckRows(area.handle(),
              {
                  {L"CreationDateTime", {}, L"dateTime", kOk, 1, {L"2021-03-02T00:00:05+09:00"}},
                  {L"CreationDateTime", {}, L"dataTime", kRefused, -1, {}},
                  {L"UpdateDateTime", {}, L"dateTime", kOk, 1, {L"2021-03-03T10:00:00+00:00"}},
                  {L"UpdateDateTime", {}, L"dataTime", kOk, 1, {L"2021-03-03T10:00:00+00:00"}},
                  {L"UpdateDataTime", {}, L"dateTime", kOk, 1, {L"2021-03-03T10:00:00+00:00"}},
                  {L"UpdateDataTime", {}, L"dataTime", kOk, 1, {L"2021-03-03T10:00:00+00:00"}},
                  {L"UpdateDateTime", {}, L"time", kRefused, -1, {}},
                  {L"UserComment", {}, L"comment", kOk, 1, {L""}},
                  {L"UserComment", {}, L"description", kRefused, -1, {}},
                  {L"SystemInfo", {}, L"name", kOk, 1, {L"Vordal"}},
                  {L"SystemInfo", {}, L"version", kOk, 1, {L"2.1"}},
                  {L"SystemInfo", {}, L"deviceName", kOk, 1, {L"SLIDEVIEW"}},
                  {L"SystemInfo", {}, L"userName", kOk, 1, {L"op"}},
                  {L"SystemInfo", {}, L"systemName", kRefused, -1, {}},
                  {L"SampleInfo", {}, L"age", kOk, 1, {40}},
                  {L"SampleInfo", {}, L"name", kOk, 1, {L"S-1"}},
                  {L"SampleInfo", {}, L"tissue", kOk, 1, {L"liver"}},
                  {L"SampleInfo", {}, L"staining", kOk, 1, {L""}},
                  {L"SampleInfo", {}, L"manualBarcodeIdInput", kOk, 1, {1}},
                  {L"SampleInfo", {}, L"Age", kRefused, -1, {}},
                  {L"ScanInfo", {}, L"fileName", kOk, 1, {L"slide.vsi"}},
                  {L"ScanInfo", {}, L"shotCount", kOk, 1, {120}},
                  {L"ScanInfo", {}, L"deviceId", kOk, 1, {L""}},
                  {L"ScanInfo", {}, L"count", kRefused, -1, {}},
                  // Scan, slide and label area, in that order.
                  {L"MacroImageInfo", {}, L"scanArea", kOk, 1, {Rect(1, 2, 300, 400)}},
                  {L"MacroImageInfo", {}, L"slideArea", kOk, 1, {Rect(0, 0, 760, 260)}},
                  {L"MacroImageInfo", {}, L"labelArea", kOk, 1, {Rect(600, 10, 150, 240)}},
                  {L"MacroImageInfo", {}, L"area", kRefused, -1, {}},
              });
}

// From the last "Z" to the end becomes "+00:00".
TEST(ModelGeneralValues, DateTimeRule)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The last row fixes the two ends of the rule. The "Z" at the start stays because only the
    // last one counts, and "Zulu" goes as a whole because the cut runs to the end of the text.
    // Fractions of a second stay, and a time without "Z" is unchanged.
    const std::pair<const char*, const wchar_t*> rows[] = {
        {"2019-06-01T12:00:00Z", L"2019-06-01T12:00:00+00:00"},
        {"2019-06-01T12:00:00.250Z", L"2019-06-01T12:00:00.250+00:00"},
        {"2019-06-01T12:00:00+09:00", L"2019-06-01T12:00:00+09:00"},
        {"Z2019-06-01T12:00:00Zulu", L"Z2019-06-01T12:00:00+00:00"},
    };
    for (const auto& row : rows) {
        // The function below captures this string by reference. It must be declared before the
        // area so that it outlives it.
        const std::string stored = row.first;
        SCOPED_TRACE(stored);
        ImageSetArea area(GeneratedSpec([&stored](CNOXXmlGenerator& model) {
                              model.GetGeneral().creationDateTime = stored;
                              model.GetGeneral().updateDateTime = stored;
                          }),
                          AC_OM_READ);
        // The same stored text is asked through the creation key and one of the update keys,
        // because the rule has to hold for both.
        CheckRows(area.handle(), {
                                     {L"CreationDateTime", {}, L"dateTime", kOk, 1, {row.second}},
                                     {L"UpdateDataTime", {}, L"dataTime", kOk, 1, {row.second}},
                                 });
    }
}

TEST(ModelGeneralValues, SampleWithoutAge)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
    // Tissue and barcode flag are in the text and only the age is missing, so the absent answers
    // below can come from nothing else.
    SetImageProperties(area.area(), SlideText("<wsiCommonparam:tissue>liver</wsiCommonparam:tissue>"
                                              "<wsiCommonparam:manualBarcodeIdInput>true"
                                              "</wsiCommonparam:manualBarcodeIdInput>"));
    // A wrong name such as "weight" is refused even though the sample information counts as
    // absent: the name is judged first.
    CheckRows(area.handle(), {
                                 {L"SampleInfo", {}, L"tissue", kAbsent, 0, {}},
                                 {L"SampleInfo", {}, L"manualBarcodeIdInput", kAbsent, 0, {}},
                                 {L"SampleInfo", {}, L"weight", kRefused, -1, {}},
                             });
}

// A flag only for the exact text "true".
TEST(ModelGeneralValues, ManualBarcodeInput)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The comparison is exact: "True" and "1" give 0, as does an empty text. The first entry
    // spells out the pair type so that the list has one type for the rest.
    for (const auto& [text, flag] : {std::pair<const char*, int>{"true", 1}, {"True", 0}, {"1", 0}, {"", 0}}) {
        SCOPED_TRACE(text);
        ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
        // The age is there just to make the sample information present. Without it the flag would
        // be absent instead of 0 or 1.
        SetImageProperties(area.area(), SlideText(std::string("<wsiCommonparam:age>3</wsiCommonparam:age>"
                                                              "<wsiCommonparam:manualBarcodeIdInput>") +
                                                  text + "</wsiCommonparam:manualBarcodeIdInput>"));
        CheckRows(area.handle(), {{L"SampleInfo", {}, L"manualBarcodeIdInput", kOk, 1, {flag}}});
    }
}

TEST(ModelGeneralValues, NoGeneralInformation)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
    SetImageProperties(area.area(), SlideText(""));
    // With nothing stored, the creation time succeeds without a value, while the comment, the
    // update time and the system name each give one empty string.
    CheckRows(area.handle(), {
                                 {L"CreationDateTime", {}, L"dateTime", kOk, 0, {}},
                                 {L"UserComment", {}, L"comment", kOk, 1, {L""}},
                                 // The update pairs are recorded by every read.
                                 {L"UpdateDateTime", {}, L"dateTime", kOk, 1, {L""}},
                                 {L"SystemInfo", {}, L"name", kOk, 1, {L""}},
                             });
}

// The value side alone, on a model that read no date-times: the update
// date-time is then absent, the creation date-time has no values.
TEST(ModelGeneralValues, UnreadDateTimes)
{
    // The structures are built by hand and no image set is opened, so no read has recorded
    // anything in the model.
    tagAREA_HANDLE area;
    tagAREA_PROPERTY_HANDLE handle;
    handle.parea_handle = &area;
    // The one handle is reused with another key each time. Value and count are reset for each
    // question, so a count of 0 was really written by the call and is not left over from the one
    // before.
    const auto ask = [&](const wchar_t* key, const wchar_t* parameter, int& count) {
        handle.strkey = key;
        AC_VALUE value{};
        count = -1;
        return GetPropertyValueUsingDOM(&handle, parameter, &value, 1, &count);
    };
    int count = -1;
    EXPECT_EQ(ask(L"UpdateDateTime", L"dateTime", count), kAbsent);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ask(L"UpdateDataTime", L"dataTime", count), kAbsent);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ask(L"CreationDateTime", L"dateTime", count), kOk);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ask(L"SystemInfo", L"name", count), kAbsent);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ask(L"MacroImageInfo", L"labelArea", count), kAbsent);
    EXPECT_EQ(count, 0);
    // None of the questions found a text, so no string may have been stored on the handle.
    EXPECT_TRUE(handle.vvalues.empty());
}
