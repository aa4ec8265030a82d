// GetAreaPropertyHandleUsingDOM: has the area's metadata model read what a
// key needs, checks that the thing asked for is there and makes a model
// handle; keys it does not serve (3) go to their rule.
#include "NOXAccessor/Properties/Model/ModelGate.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/SectionBody.h"

namespace vordal::nox::model {
namespace {

// Bytes of the length word in front of the text; its value is skipped, and the text's end comes
// from the body size or a NUL.
constexpr size_t kLengthWordSize = 4;
constexpr wchar_t kChannelIdParameter[] = L"channelId";

// Counts the reads handed to the model, not the requests: one answered from what the model already
// holds adds nothing, while "LaserInfo" can add three. Atomic, so areas served on different
// threads can share it.
std::atomic<uint64_t> g_gateReads{0};

using Reader = void (CNOXXmlGenerator::*)(const char*, int32_t);

// A section text the model reads: borrowed from the area or a copy.
class SourceText {
public:
    // Keeps only the pointer, so the text must end in a NUL and outlive this object.
    void Borrow(const char* text) { m_data = text; m_length = std::strlen(text); }
    // The text of an XML section body (length word, text), never read past
    // its size; stops at a NUL inside.
    bool CopyBody(const unsigned char* body, size_t size)
    {
        // A body of exactly four bytes passes and gives an empty text; a shorter one has no
        // complete length word.
        if (body == nullptr || size < kLengthWordSize) {
            return false;
        }
        const char* text = reinterpret_cast<const char*>(body) + kLengthWordSize;
        // The bound leaves out the length word: a 10-byte body gives at most 6 characters, even
        // when no NUL follows them.
        m_copy.assign(text, strnlen(text, size - kLengthWordSize));
        // Points into this object's own m_copy, so hand a SourceText on by reference; a copy of it
        // would still point at the first one's text.
        m_data = m_copy.c_str();
        m_length = m_copy.size();
        return true;
    }
    void Take(std::string text)
    {
        m_copy = std::move(text);
        m_data = m_copy.c_str();
        m_length = m_copy.size();
    }
    const char* data() const { return m_data; }
    // The readers take a 32-bit length, so a longer text is cut to INT32_MAX instead of wrapping
    // to a negative number.
    int32_t length() const { return static_cast<int32_t>(std::min<size_t>(m_length, INT32_MAX)); }

private:
    std::string m_copy;
    const char* m_data = "";
    size_t m_length = 0;
};

// One request with all that is needed to serve it. The key, parameter name and request are
// references, so a Gate must not outlive the call that built it.
struct Gate {
    const std::wstring& key;
    const std::wstring& paramName;
    const tagImagePropertyAdditionalInfo& request;
    tagAREA_HANDLE* area;
    AC_HPROPERTY* handle;
    int openMode;

    CNOXXmlGenerator& model() const { return area->xml_generator; }
    // What the model holds is reused only when it is filled and the file is open for reading only.
    // In other modes the section may have been edited since the last read, so it is read again.
    bool ReadAgain(bool empty) const { return empty || openMode != AC_OM_READ; }
    // The request's value under paramName, in UTF-8: the channel, axis or device that the presence
    // checks look for.
    std::string Id() const { return ToString(RequestValue(request, paramName).c_str()); }

    AC_Result Make() const { return GetAreaPropertyHandle(key, paramName, request, nullptr, area, handle); }
    AC_Result MakeIf(bool holds, AC_Result otherwise) const { return holds ? Make() : otherwise; }
    AC_Result MakeWithSize(int32_t width, int32_t height) const;

    // The image-properties text; on a read-write area whose section an edit
    // replaced, the editable copy, so reads see the edit.
    bool ImageProperties(SourceText& text) const;
    // The file-information text, edited copy first as above.
    bool FileInformation(SourceText& text) const;
    const unsigned char* UpdatedBody(NOXL_SectionType type, size_t& size) const;

    AC_Result ReadImageProperties(Reader reader) const;
    // A skipped read reports success, so the caller carries on with the values the model already
    // has.
    AC_Result ReadImagePropertiesIf(bool read, Reader reader) const
    {
        return read ? ReadImageProperties(reader) : AC_RESULT_SUCCESS;
    }
    // Gives the text to read(), whose bool decides the result: false becomes "not found", while a
    // text that can't be had is an illegal state and read() isn't called. The text lives only for
    // this call, so read() must not keep its pointer.
    template <typename Read>
    AC_Result WithImageProperties(Read&& read) const
    {
        SourceText text;
        if (!ImageProperties(text)) {
            return AC_RESULT_ILLEGAL_STATE;
        }
        // Counted before the reader runs, so a read that finds nothing counts too.
        ++g_gateReads;
        return read(text) ? AC_RESULT_SUCCESS : AC_RESULT_PROPERTY_NOT_FOUND;
    }

    AC_Result Lut() const;
    AC_Result Reference() const;
    AC_Result IdInfo() const;
};

const unsigned char* Gate::UpdatedBody(NOXL_SectionType type, size_t& size) const
{
    return EditedSectionBody(area, type, size);
}

bool Gate::ImageProperties(SourceText& text) const
{
    size_t size = 0;
    // An edited body decides the outcome alone: if it is too short for a length word the method
    // fails and does not fall back to the area's text.
    if (const unsigned char* body = UpdatedBody(NOXL_SECTION_IMAGE_PROPERTIES, size); body != nullptr) {
        return text.CopyBody(body, size);
    }
    if (area->pimage_properties_xml == nullptr) {
        return false;
    }
    text.Borrow(area->pimage_properties_xml);
    return true;
}

bool Gate::FileInformation(SourceText& text) const
{
    size_t size = 0;
    if (const unsigned char* body = UpdatedBody(NOXL_SECTION_FILE_INFORMATION, size); body != nullptr) {
        return text.CopyBody(body, size);
    }
    uint64_t bodySize = 0;
    // Without an edit the section is fetched from the file into a buffer freed on return, which is
    // why the text is copied out of it and not borrowed.
    const std::unique_ptr<unsigned char[]> body(
        AC_GetSectionBody(area->pfile_info, NOXL_SECTION_FILE_INFORMATION, &bodySize));
    return body != nullptr && text.CopyBody(body.get(), static_cast<size_t>(bodySize));
}

AC_Result Gate::ReadImageProperties(Reader reader) const
{
    // These readers return nothing, so the lambda answers true and only a missing text can make
    // this fail.
    return WithImageProperties([&](const SourceText& text) {
        (model().*reader)(text.data(), text.length());
        return true;
    });
}

// Makes the handle and attaches the image size to it as one point value.
AC_Result Gate::MakeWithSize(int32_t width, int32_t height) const
{
    // Allocated before the handle is made, so running out of memory leaves no half-finished handle
    // behind. If Make fails, the value is freed on return.
    std::unique_ptr<AC_VALUE> size(new (std::nothrow) AC_VALUE{});
    if (size == nullptr) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    size->nType = AC_VT_POINT;
    size->value.point = {width, height};
    if (const AC_Result made = Make(); made != AC_RESULT_SUCCESS) {
        return made;
    }
    auto* record = static_cast<tagAREA_PROPERTY_HANDLE*>(*handle);
    // The request info gets the plain pointer and psize_value the ownership. The pointer has to be
    // taken first, since the move empties size; the value's address doesn't change, so both refer
    // to the same object for as long as the handle keeps it.
    record->request_info.pvalue_buffer = size.get();
    record->request_info.nvalue_buffer_count = 0;
    record->psize_value = std::move(size);
    return AC_RESULT_SUCCESS;
}

// Reads the table of one channel only, so the request must name a channel id. Tables already read
// for other channels don't spare this one its read.
AC_Result Gate::Lut() const
{
    const auto channel = request.mPropertyAdditionalInfoMap.find(kChannelIdParameter);
    if (channel == request.mPropertyAdditionalInfoMap.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::string id = ToString(channel->second.c_str());
    // Looked up without GetLut(id), which would add an empty table.
    if (model().GetLut().count(id) == 0 || openMode != AC_OM_READ) {
        uint64_t size = 0;
        const std::unique_ptr<unsigned char[]> body(AC_GetSectionBody(area->pfile_info, NOXL_SECTION_LUT, &size));
        if (body == nullptr) {
            return AC_RESULT_ILLEGAL_STATE;
        }
        int length = 0;
        const std::unique_ptr<unsigned char[]> lut(
            AC_GetLutXMLforChannelId(body.get(), static_cast<size_t>(size), channel->second.c_str(), length));
        // No XML for this channel, or too little to hold the length word: the channel counts as
        // not found, whereas a missing section above is an illegal state.
        if (lut == nullptr || length < static_cast<int>(kLengthWordSize)) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        ++g_gateReads;
        // Pointer and length both move past the length word: a length of 120 hands the reader 116
        // bytes.
        model().ReadLutInfo(reinterpret_cast<const char*>(lut.get()) + kLengthWordSize,
                            length - static_cast<int>(kLengthWordSize), id);
    }
    return Make();
}

// Serves the reference image keys from their own section, which is first turned into XML by
// AC_GetRefrenceXML. The channel keys stop early when the model already has reference channels;
// the size is read on each request, because it is needed here to fill the handle.
AC_Result Gate::Reference() const
{
    const bool size = key == L"ReferenceImageSize";
    if (!model().GetChannel(NOX_XML_IMAGE_REFERENCE)->empty() && !size) {
        return Make();
    }
    uint64_t bodySize = 0;
    const std::unique_ptr<unsigned char[]> body(
        AC_GetSectionBody(area->pfile_info, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, &bodySize));
    if (body == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    char* merged = nullptr;
    int length = 0;
    // The size test comes first, so the cast to int is only reached with a value that fits.
    if (bodySize > static_cast<uint64_t>(INT32_MAX) ||
        AC_GetRefrenceXML(body.get(), static_cast<int>(bodySize), &merged, &length, area) == 0 ||
        merged == nullptr) {
        // merged may be null here, for instance when the size test failed, and delete[] accepts
        // that. Past this block the buffer belongs to owned.
        delete[] merged;
        return AC_RESULT_FAILURE;
    }
    const std::unique_ptr<char[]> owned(merged);
    SourceText text;
    // Take stores a separate string, so the text doesn't depend on the merged buffer.
    text.Take(std::string(ReferenceXmlText(owned.get(), length)));
    ++g_gateReads;
    if (size) {
        int32_t width = 0;
        int32_t height = 0;
        model().ReadReferenceImageSize(text.data(), text.length(), width, height);
        return MakeWithSize(width, height);
    }
    model().ReadReferenceChannelInfo(text.data(), text.length());
    return Make();
}

// Works on the file-information section, not the image properties, and reads it on each request.
AC_Result Gate::IdInfo() const
{
    SourceText text;
    if (!FileInformation(text)) {
        return AC_RESULT_ILLEGAL_STATE;
    }
    ++g_gateReads;
    model().ReadIdInfo(text.data(), text.length());
    return Make();
}

bool IsOneOf(const std::wstring& key, std::initializer_list<const wchar_t*> keys)
{
    for (const wchar_t* candidate : keys) {
        if (key == candidate) return true;
    }
    return false;
}

// Joins a finished read to a test of what it brought in. The read has already run when this is
// called, but check is passed as a callable and runs only after success, so it sees the freshly
// filled model. A failed read keeps its own code; missing is used only when the check says no.
template <typename Check>
AC_Result ReadThenCheck(const Gate& gate, AC_Result read, Check&& check, AC_Result missing)
{
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    return gate.MakeIf(check(), missing);
}

// Picks the reader for a key, runs it and makes the handle. Keys fall into three kinds: those that
// reuse filled model data through ReadAgain, those read on each request, and those that also need
// the requested id or record to exist. A handle is made only after the read and any check have
// succeeded.
AC_Result Serve(const Gate& gate)
{
    const std::wstring& key = gate.key;
    CNOXXmlGenerator& model = gate.model();
    // Reads without asking whether the model is filled already.
    const auto always = [&](Reader reader) { return gate.ReadImageProperties(reader); };
    // Passes a failed read's code on and otherwise makes the handle, with no check of the
    // requested id.
    const auto made = [&](AC_Result read) { return read == AC_RESULT_SUCCESS ? gate.Make() : read; };

    // The size comes back in two locals, not through the model, so it goes straight into the
    // handle.
    if (key == L"ImageSize") {
        int32_t width = 0;
        int32_t height = 0;
        const AC_Result read = gate.WithImageProperties([&](const SourceText& text) {
            model.ReadImageSize(text.data(), text.length(), width, height);
            return true;
        });
        return read == AC_RESULT_SUCCESS ? gate.MakeWithSize(width, height) : read;
    }
    if (IsOneOf(key, {L"EnabledChannelIdList", L"ImageChannelIdList", L"AcquireInfo", L"PixelLength",
                      L"ChannelInfo"})) {
        // One read fills the model for all five keys: in read mode, "PixelLength" after
        // "ChannelInfo" finds the channels there and parses nothing.
        const AC_Result read =
            gate.ReadImagePropertiesIf(gate.ReadAgain(model.GetChannel()->empty()), &CNOXXmlGenerator::ReadImageChannelInfo);
        if (key != L"ChannelInfo") return made(read);
        // An unknown channel gives an invalid parameter here, while the other id checks below
        // answer "not found".
        return ReadThenCheck(gate, read, [&] { return model.isChannelPresent(gate.Id()); }, AC_RESULT_INVALID_PARAM);
    }
    if (key == L"Axes" || key == L"AxisInfo") {
        const AC_Result read =
            gate.ReadImagePropertiesIf(gate.ReadAgain(model.GetAxisList().empty()), &CNOXXmlGenerator::ReadAxes);
        if (key == L"Axes") return made(read);
        return ReadThenCheck(
            gate, read,
            [&] {
                // Held in one local so that begin() and end() belong to the same list.
                const auto names = model.GetAxisList();
                return std::find(names.begin(), names.end(), gate.Id()) != names.end();
            },
            AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"AcquisitionChannelIdList") {
        // Tests the acquisition channels, which are held apart from the image channels, so a
        // filled image list doesn't stop this read.
        return made(gate.ReadImagePropertiesIf(gate.ReadAgain(model.GetAcquisitionChannel()->empty()),
                                               &CNOXXmlGenerator::ReadAcquisitionChannelInfo));
    }
    if (IsOneOf(key, {L"CreationDateTime", L"UpdateDataTime", L"UpdateDateTime", L"UserComment"})) {
        // One reader serves the dates and the comment, and both spellings of the update key.
        return made(always(&CNOXXmlGenerator::ReadDateTime));
    }
    if (key == L"SystemInfo") return made(always(&CNOXXmlGenerator::ReadSystemInfo));
    if (IsOneOf(key, {L"OpticalZoom", L"AcquisitionAxes", L"AcquisitionAxisInfo"})) {
        // "OpticalZoom" shares the acquisition axes' read, so an empty axis list triggers it for
        // that key too.
        const AC_Result read = gate.ReadImagePropertiesIf(gate.ReadAgain(model.GetAcqAxisList().empty()),
                                                          &CNOXXmlGenerator::ReadAcquisitionAxes);
        if (key != L"AcquisitionAxisInfo") return made(read);
        return ReadThenCheck(
            gate, read,
            [&] {
                const auto names = model.GetAcqAxisList();
                return std::find(names.begin(), names.end(), gate.Id()) != names.end();
            },
            AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (IsOneOf(key, {L"UserPixelCalibration", L"PixelCalibration", L"XYStagePosition"})) {
        return made(always(&CNOXXmlGenerator::ReadMicroscopeConfiguration));
    }
    if (key == L"ObjectiveLensInfo") return made(always(&CNOXXmlGenerator::ReadObjectiveLensInfo));
    // Tables come from their own section, one channel at a time, so this key bypasses the
    // image-properties text.
    if (key == L"LUTInfo") return gate.Lut();
    if (IsOneOf(key, {L"ReferenceEnabledChannelIdList", L"ReferenceImageChannelIdList", L"ReferenceChannelInfo",
                      L"ReferenceChannelAdditionalInfo", L"ReferencePixelLength", L"ReferenceImageSize"})) {
        return gate.Reference();
    }
    if (IsOneOf(key, {L"INDUSTRY_CameraBrightness", L"INDUSTRY_IntensityInfo", L"IntegrationParam",
                      L"INDUSTRY_BeamExpander"})) {
        const AC_Result read = always(&CNOXXmlGenerator::ReadIndustryInfo);
        // Of the four keys only the intensity is kept per id, so only it needs the lookup.
        if (key != L"INDUSTRY_IntensityInfo") return made(read);
        return ReadThenCheck(gate, read, [&] { return model.GetIntesityInfo().count(gate.Id()) != 0; },
                             AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (IsOneOf(key, {L"INDUSTRY_ShaddingCorrection", L"INDUSTRY_ConforcalRatio", L"INDUSTRY_DicInfo",
                      L"INDUSTRY_HeightSetting", L"INDUSTRY_HeightImageSetting"})) {
        return made(always(&CNOXXmlGenerator::ReadIndustryHeightSettings));
    }
    if (key == L"INDUSTRY_DailyCheck") return made(always(&CNOXXmlGenerator::ReadIndustryDailyCheckInfo));
    if (IsOneOf(key, {L"CameraSharpnessFilterInfo", L"CameraContrastFilterInfo", L"CameraGammaInfo",
                      L"CameraWhiteBalanceInfo"})) {
        return made(always(&CNOXXmlGenerator::ReadCameraParamInfo));
    }
    if (key == L"PMTInfo") {
        return ReadThenCheck(gate, always(&CNOXXmlGenerator::ReadPMTInfo),
                             [&] { return model.GetPmtInfo().count(gate.Id()) != 0; }, AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"LaserInfo") {
        // The three readers run in this order, each only if the one before it succeeded. The id is
        // looked up after the last, so a laser brought in by any of them is accepted.
        AC_Result read = always(&CNOXXmlGenerator::ReadLaserInfo);
        if (read == AC_RESULT_SUCCESS) read = always(&CNOXXmlGenerator::ReadImagingMainLaserInfo);
        if (read == AC_RESULT_SUCCESS) read = always(&CNOXXmlGenerator::ReadLsmMainLaserInfo);
        return ReadThenCheck(gate, read, [&] { return model.GetLaserInfoMap().count(gate.Id()) != 0; },
                             AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"CameraAeInfo") {
        return ReadThenCheck(gate, always(&CNOXXmlGenerator::ReadCameraAeInfo),
                             [&] { return model.GetCameraChannelParamData().count(gate.Id()) != 0; },
                             AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"SampleInfo") {
        // There is no id to look up for this record; its found flag tells whether the slide has
        // one. The scan and macro image records below work the same way.
        return ReadThenCheck(gate, always(&CNOXXmlGenerator::ReadWsiCommonparamSampleInfo),
                             [&] { return model.GetSampleInfo().found; }, AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"ScanInfo") {
        return ReadThenCheck(gate, always(&CNOXXmlGenerator::ReadWsiCommonparamScanInfo),
                             [&] { return model.GetScanInfo().found; }, AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (key == L"MacroImageInfo") {
        return ReadThenCheck(gate, always(&CNOXXmlGenerator::ReadWsiCommonparamMacroImageInfo),
                             [&] { return model.GetMacroImageInfo().found; }, AC_RESULT_PROPERTY_NOT_FOUND);
    }
    if (IsOneOf(key, {L"BIO_ExperimentInfo", L"BIO_FluorescentProteinParam", L"BIO_ImmunostainingParam",
                      L"BIO_OtherParam", L"QDChannel"})) {
        return made(gate.WithImageProperties([&](const SourceText& text) {
            // This reader takes the id between text and length, unlike the photon readers below,
            // which take it last.
            model.ReadQdExperimentInfo(text.data(), gate.Id(), text.length());
            return true;
        }));
    }
    if (key == L"IdInfo") return gate.IdInfo();
    if (key == L"ScannerSettings") return made(always(&CNOXXmlGenerator::ReadScannerSettings));
    if (key == L"WorkTagList") return made(always(&CNOXXmlGenerator::ReadWorkListTags));
    // Comparison is exact, so each accepted spelling has to be listed.
    if (IsOneOf(key, {L"WorkInfo", L"Workinfo", L"workinfo", L"workInfo"})) {
        return made(always(&CNOXXmlGenerator::ReadWorkInfo));
    }
    using PhotonReader = bool (CNOXXmlGenerator::*)(const char*, int32_t, const std::string&);
    // Stays null unless one of the next three keys matches, and then the request falls through to
    // the tests after it.
    PhotonReader photon = nullptr;
    if (key == L"BIO_ChannelImageType") photon = &CNOXXmlGenerator::ReadEnableDisplayPhoton;
    if (key == L"BIO_PHOTON_Interval") photon = &CNOXXmlGenerator::ReadqdCommonphaseInterval;
    if (key == L"BIO_PHOTON_BackgroundIntensity") photon = &CNOXXmlGenerator::ReadqdCommonphaseBackgroundIntensity;
    if (photon != nullptr) {
        // These readers report whether they found anything for the id; false ends as "not found"
        // and no handle is made.
        return made(gate.WithImageProperties(
            [&](const SourceText& text) { return (model.*photon)(text.data(), text.length(), gate.Id()); }));
    }
    if (key == L"BIO_AccumulateKalmanCount") {
        // Only the reader's bool matters here: it decides whether a handle is made, and the count
        // itself is dropped.
        int32_t count = 0;
        return made(gate.WithImageProperties([&](const SourceText& text) {
            return model.ReadqdLsmparamAccumulateKalmanCount(text.data(), text.length(), &count);
        }));
    }
    // A key not served here gives the same code as a missing item, and nothing was read for it.
    return AC_RESULT_PROPERTY_NOT_FOUND;
}

}  // namespace

uint64_t GateReadCount() { return g_gateReads.load(); }

}  // namespace vordal::nox::model

// Both key and area must be non-null, since they are used without a test. The result argument is
// ignored; the outcome is the return value and, on success, *handle.
AC_Result GetAreaPropertyHandleUsingDOM(const wchar_t* key, const std::wstring& paramName,
                                        const tagImagePropertyAdditionalInfo& request, CTnsResult* /*result*/,
                                        tagAREA_HANDLE* area, AC_HPROPERTY* handle)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    // A named local because the Gate keeps a reference to it until Serve returns.
    const std::wstring keyText = key;
    const vordal::nox::model::Gate gate{keyText,
                                        paramName,
                                        request,
                                        area,
                                        handle,
                                        file != nullptr ? file->nopen_mode : AC_OM_READ};
    return vordal::nox::model::Serve(gate);
}
