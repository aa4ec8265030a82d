// Camera parameters and per-channel exposure settings read from the imaging
// parameters of an image-properties text.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PalLog.h"

using vordal::xmlgen::AttributeText;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Recorded as a group as soon as a whiteBalance element is met, without checking which of the four
// values it holds.
const char* const kWhiteBalanceKeys[] = {"CameraWhiteBalanceInfo_auto", "CameraWhiteBalanceInfo_redGain",
                                         "CameraWhiteBalanceInfo_blueGain", "CameraWhiteBalanceInfo_greenGain"};

// Also recorded as a group, by ReadCameraAeInfo, so a key here does not prove that its own element
// was in the text.
const char* const kAeKeys[] = {
    "CameraAeInfo_exposureMode",      "CameraAeInfo_locked",   "CameraAeInfo_autoExposureType",
    "CameraAeInfo_targetValue",       "CameraAeInfo_maxExposureTime", "CameraAeInfo_spotSize",
    "CameraAeInfo_exposureAdjustment", "CameraAeInfo_sflMode", "CameraAeInfo_manualExposureTime"};

// Ties a gain element to the field it fills, so that the reader can loop over the gains instead of
// naming them in branches.
struct GainRow {
    const char* element;
    double CCameraParamData::*field;
};

const GainRow kGainRows[] = {
    {"cameraparam:redGain", &CCameraParamData::redGain},
    {"cameraparam:blueGain", &CCameraParamData::blueGain},
    {"cameraparam:greenGain", &CCameraParamData::greenGain},
};

// Calls visit for every child of every "commonimage:imagingParam" of the
// first acquisition of the text.
template <typename Visit>
void ForEachImagingParamChild(const XmlGeneratorParser& parser, Visit&& visit)
{
    // Only the first acquisition is searched. The nodes handed to visit belong to the parser's
    // document, so visit must copy what it needs and not keep a node beyond the life of the
    // parser.
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    ForEachChild(acquisition, [&](const DOMNode* imagingParam) {
        // visit is passed as an lvalue and not forwarded, because the same callable is used again
        // for the next imagingParam and must not be moved from.
        if (IsNamed(imagingParam, "commonimage:imagingParam")) ForEachChild(imagingParam, visit);
    });
}

// Calls set with the text of every child of parent named name.
template <typename Set>
void ForEachValue(const DOMNode* parent, const char* name, Set&& set)
{
    // With several matching children set runs once for each, so a caller that assigns keeps the
    // last one visited. With no match set is not called and the target keeps its old value.
    ForEachChild(parent, [&](const DOMNode* child) {
        if (IsNamed(child, name)) set(TextContent(child));
    });
}

}  // namespace

// Fills filter values, gamma and white balance in one pass. The early return depends on the manual
// gains only: a text with filters but no manual white balance leaves the flag false, and a later
// call parses and reads again.
void CNOXXmlGenerator::ReadCameraParamInfo(const char* xml, int32_t length)
{
    if (cameraParam.whiteBalanceRead) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ForEachImagingParamChild(parser, [&](const DOMNode* item) {
        const struct {
            const char* element;
            const char* key;
            // Points straight at a member of this object, so storing a value through the table
            // updates the generator.
            double* value;
        } filters[] = {
            {"cameraparam:sharpnessFilter", "CameraSharpnessFilterInfo_value", &sharpnessFilter},
            {"cameraparam:contrastFilter", "CameraContrastFilterInfo_value", &contrastFilter},
            {"cameraparam:gammaCorrection", "CameraGammaInfo_value", &gammaCorrection},
        };
        for (const auto& filter : filters) {
            if (!IsNamed(item, filter.element)) continue;
            // Recorded for the filter element itself, before its value is searched; an element
            // without a value child still leaves the key.
            RecordPropertyKey(filter.key);
            ForEachValue(item, "cameraparam:value", [&](const std::string& text) { *filter.value = ToDouble(text); });
        }
        if (!IsNamed(item, "cameraparam:whiteBalance")) return;
        for (const char* key : kWhiteBalanceKeys) RecordPropertyKey(key);
        ForEachChild(item, [&](const DOMNode* balance) {
            if (IsNamed(balance, "cameraparam:autoWhiteBalance")) {
                // The text is kept as it stands, without conversion to a flag.
                ForEachValue(balance, "cameraparam:enable",
                             [&](const std::string& text) { cameraParam.autoWhiteBalanceText = text; });
            } else if (IsNamed(balance, "cameraparam:manualWhiteBalance")) {
                ForEachChild(balance, [&](const DOMNode* gain) {
                    // Set by a child of the manual element before its name is compared, so one
                    // gain is enough to block later reads. Gains that were missing then keep their
                    // former values.
                    cameraParam.whiteBalanceRead = true;
                    for (const GainRow& row : kGainRows) {
                        if (IsNamed(gain, row.element)) cameraParam.*row.field = ToDouble(TextContent(gain));
                    }
                });
            }
        });
    });
}

// Reads exposure mode and per-channel settings, but only while cameraChannelParams is empty.
// Records made through FindCameraChannelParam therefore also block the read, and exposureMode is
// then left alone too. A text that yields no record leaves the map empty, so the next call parses
// again.
void CNOXXmlGenerator::ReadCameraAeInfo(const char* xml, int32_t length)
{
    if (!cameraChannelParams.empty()) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    ForEachImagingParamChild(parser, [&](const DOMNode* item) {
        if (IsNamed(item, "cameraparam:exposureMode")) {
            ForEachValue(item, "cameraparam:mode", [&](const std::string& text) { exposureMode = text; });
            return;
        }
        if (!IsNamed(item, "cameraparam:channelParam")) return;
        const auto id = AttributeText(item->getAttributes(), "id");
        if (!id) {
            // Without a key the record has nowhere to go.
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"CameraAeInfo:: pAttr is NULL for id");
            // Leaves only this channelParam; the visits to the remaining ones go on.
            return;
        }
        ForEachChild(item, [&](const DOMNode* exposure) {
            // Runs before the exposure test, so an imaging child is enough to record the keys,
            // while a channelParam without children records none.
            for (const char* key : kAeKeys) RecordPropertyKey(key);
            if (!IsNamed(exposure, "cameraparam:exposure")) return;
            ForEachChild(exposure, [&](const DOMNode* mode) {
                if (IsNamed(mode, "cameraparam:manualExposure")) {
                    ForEachValue(mode, "cameraparam:exposureTime", [&](const std::string& text) {
                        // The record is created by operator[] only when there is a value to store,
                        // so an exposure without values does not add an empty channel.
                        cameraChannelParams[*id].exposureTime = ToDouble(text);
                    });
                } else if (IsNamed(mode, "cameraparam:autoExposure")) {
                    ReadCameraAutoExposure(mode, *id);
                }
            });
        });
    });
}

// Stores the automatic settings of one channel. The record is created at the first recognised
// value, so an element with neither the attribute nor a known child leaves the map as it was.
void CNOXXmlGenerator::ReadCameraAutoExposure(const DOMNode* autoExposure, const std::string& id)
{
    if (const auto locked = AttributeText(autoExposure->getAttributes(), "locked")) {
        cameraChannelParams[id].lockedText = *locked;
    }
    ForEachChild(autoExposure, [&](const DOMNode* child) {
        // A lambda, so that the lookup happens inside the matching branch. Taking the reference up
        // front would create a record even for unknown children and make the map non-empty, which
        // stops later reads.
        const auto record = [&]() -> CCameraChannelParamData& { return cameraChannelParams[id]; };
        if (IsNamed(child, "cameraparam:autoExposureType")) {
            record().autoExposureType = TextContent(child);
        } else if (IsNamed(child, "cameraparam:targetValue")) {
            record().targetValue = ToNum(TextContent(child));
        } else if (IsNamed(child, "cameraparam:maxExposureTime")) {
            record().maxExposureTime = ToDouble(TextContent(child));
        } else if (IsNamed(child, "cameraparam:spotSize")) {
            record().spotSize = ToDouble(TextContent(child));
        } else if (IsNamed(child, "cameraparam:exposureAdjustment")) {
            record().exposureAdjustment = ToNum(TextContent(child));
        } else if (IsNamed(child, "cameraparam:sflMode")) {
            // Only the exact text "false" switches the mode off. "true", an empty text and "0" all
            // give true.
            record().sflMode = TextContent(child) != "false";
        }
    });
}
