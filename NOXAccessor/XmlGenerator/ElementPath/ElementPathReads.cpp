// Single values read from an image-properties text by element path.
#include "CommonUtil/LocaleFreeNumbers.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/ElementPath/ElementPaths.h"
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::TextContent;
using xercesc::DOMNode;

namespace {

using Record = CNOXXmlGenerator::strElement;
using Context = CNOXXmlGenerator::ElementPathContext;

using vordal::xmlgen::kChannelProductIdLevel;
using vordal::xmlgen::kChannelProductLevels;
using vordal::xmlgen::kZoomMagnificationLevels;
using vordal::xmlgen::kZoomMagnificationPath;

// Must equal the number of names in the path of ReadqdLsmparamAccumulateKalmanCount.
constexpr uint8_t kKalmanPathLevels = 5;

// The handlers here are free functions that parse the text and pass the value to a setter of the
// generator, which stores it. They return false when the text gives no usable value.
bool ReadEnableDisplayPhoton_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = TextContent(node);
    // Only the exact words count. Other texts, such as "1" or "true" with a blank around it, reach
    // the final return false and leave the channel's setting as it was.
    if (text == "true") {
        context.generator->ReadEnableDisplayPhoton_found_set(context.channelId, CChannelData::PHOTON_ENABLED);
        return true;
    }
    if (text == "false") {
        context.generator->ReadEnableDisplayPhoton_found_set(context.channelId, CChannelData::PHOTON_DISABLED);
        return true;
    }
    return false;
}

bool ReadqdCommonphaseInterval_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = TextContent(node);
    // An empty element counts as no value: the setter is not called, so hasInterval is not set and
    // no number is made up from nothing.
    if (text.empty()) return false;
    context.generator->ReadqdCommonphaseInterval_found_set(context.channelId, ParseDecimalPointOrComma(text));
    return true;
}

bool ReadqdCommonphaseBackgroundIntensity_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = TextContent(node);
    // Tested before parsing, so an empty element is not mistaken for a stored intensity.
    if (text.empty()) return false;
    context.generator->ReadqdCommonphaseBackgroundIntensity_found_set(context.channelId, ParseLeadingInt32(text));
    return true;
}

bool ReadqdLsmparamAccumulateKalmanCount_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = TextContent(node);
    if (text.empty()) return false;
    // No channel id is passed on, as the count is kept once per generator.
    context.generator->ReadqdLsmparamAccumulateKalmanCount_found_set(ParseLeadingInt32(text));
    return true;
}

bool ReadINDUSTRY_ZoomMagnification_found(const Record&, int32_t, DOMNode* node, Context& context)
{
    const std::string text = TextContent(node);
    if (text.empty()) return false;
    context.generator->ReadINDUSTRY_ZoomMagnification_found_set(ParseDecimalPointOrComma(text));
    return true;
}

// Counterpart of RunEdit for reading. It sets neither newValue nor xmlOut, so a handler that
// writes back must not be used with it. The default empty channel id serves the values that belong
// to no channel.
bool RunRead(CNOXXmlGenerator* generator, const Record& record, const char* xml, int32_t length,
             const std::string& channelId = std::string())
{
    Context context;
    context.generator = generator;
    context.channelId = channelId;
    return CNOXXmlGenerator::FindXmlElement(context, record, xml, length);
}

}  // namespace

// The result says only whether a value was read; the value itself is stored in the entry of
// channelId in imageChannelMap.
bool CNOXXmlGenerator::ReadEnableDisplayPhoton(const char* xml, int32_t length, const std::string& channelId)
{
    static const char* const strNames[] = VORDAL_CHANNEL_PRODUCT_PATH("qdCommonphase:enableDisplayPhoton");
    static const strElement record{kChannelProductLevels, strNames, kChannelProductIdLevel,
                                   FinxXmlElement_Match_IdString, ReadEnableDisplayPhoton_found};
    return RunRead(this, record, xml, length, channelId);
}

bool CNOXXmlGenerator::ReadqdCommonphaseInterval(const char* xml, int32_t length, const std::string& channelId)
{
    static const char* const strNames[] = VORDAL_CHANNEL_PRODUCT_PATH("qdCommonphase:interval");
    // The matcher is given channelId through the context, and the record says at which level of
    // the path the id is to be compared.
    static const strElement record{kChannelProductLevels, strNames, kChannelProductIdLevel,
                                   FinxXmlElement_Match_IdString, ReadqdCommonphaseInterval_found};
    return RunRead(this, record, xml, length, channelId);
}

bool CNOXXmlGenerator::ReadqdCommonphaseBackgroundIntensity(const char* xml, int32_t length,
                                                            const std::string& channelId)
{
    static const char* const strNames[] = VORDAL_CHANNEL_PRODUCT_PATH("qdCommonphase:backgroundIntensity");
    static const strElement record{kChannelProductLevels, strNames, kChannelProductIdLevel,
                                   FinxXmlElement_Match_IdString, ReadqdCommonphaseBackgroundIntensity_found};
    return RunRead(this, record, xml, length, channelId);
}

// Answers from the generator's stored count when there is one, and otherwise searches the text,
// whose handler fills that count through its setter.
bool CNOXXmlGenerator::ReadqdLsmparamAccumulateKalmanCount(const char* xml, int32_t length, int32_t* count)
{
    VORDAL_ASSERT(count != nullptr);
    // Once a count is stored, xml and length are not looked at, so later calls return the same
    // count even for a different text.
    if (!hasAccumulateKalmanCount) {
        static const char* const strNames[] = {"commonimage:acquisition", "commonimage:imagingParam",
                                               "root:productData", "qdLsmparam:integration",
                                               "qdLsmparam:accumulateKalmanCount"};
        static const strElement record{kKalmanPathLevels, strNames, 0, nullptr,
                                       ReadqdLsmparamAccumulateKalmanCount_found};
        // On failure *count keeps the value the caller gave it.
        if (!RunRead(this, record, xml, length)) return false;
    }
    *count = accumulateKalmanCount;
    return true;
}

bool CNOXXmlGenerator::ReadINDUSTRY_ZoomMagnification(const char* xml, int32_t length, double* value)
{
    VORDAL_ASSERT(value != nullptr);
    // The same scheme as for the Kalman count, with the value kept in cameraParam. A successful
    // EditINDUSTRY_ZoomMagnification updates a value cached there, so a read after an edit agrees
    // with the new text.
    if (!cameraParam.hasZoomMagnification) {
        static const strElement record{kZoomMagnificationLevels, kZoomMagnificationPath, 0, nullptr,
                                       ReadINDUSTRY_ZoomMagnification_found};
        // A failed search returns before *value is written.
        if (!RunRead(this, record, xml, length)) return false;
    }
    *value = cameraParam.zoomMagnification;
    return true;
}

void CNOXXmlGenerator::ReadEnableDisplayPhoton_found_set(const std::string& channelId, CChannelData::ePhoton value)
{
    // Indexing a standard map adds a default entry when the id is new, so a channel need not be
    // known before its value is read.
    imageChannelMap[channelId].enableDisplayPhoton = value;
}

void CNOXXmlGenerator::ReadqdCommonphaseInterval_found_set(const std::string& channelId, double value)
{
    CChannelData& channel = imageChannelMap[channelId];
    // The flag is set together with the value, which lets a stored interval of 0 be told from one
    // that was never read.
    channel.hasInterval = true;
    channel.interval = value;
}

void CNOXXmlGenerator::ReadqdCommonphaseBackgroundIntensity_found_set(const std::string& channelId, int32_t value)
{
    CChannelData& channel = imageChannelMap[channelId];
    // As with the interval, the flag marks 0 as a real reading.
    channel.hasBackgroundIntensity = true;
    channel.backgroundIntensity = value;
}

void CNOXXmlGenerator::ReadqdLsmparamAccumulateKalmanCount_found_set(int32_t value)
{
    // From here on ReadqdLsmparamAccumulateKalmanCount returns the stored count without a search.
    hasAccumulateKalmanCount = true;
    accumulateKalmanCount = value;
}

void CNOXXmlGenerator::ReadINDUSTRY_ZoomMagnification_found_set(double value)
{
    // Setting the flag makes later reads use this value, and makes a zoom edit refresh it.
    cameraParam.hasZoomMagnification = true;
    cameraParam.zoomMagnification = value;
}
