/*
 * Reads the properties of a stack's objective from the stack-level property set and turns absent
 * fields into 0 or an empty text, so callers get no null. The numerical aperture has a second
 * source: when the stack-level set lacks it, the channels are searched through their optical path
 * and revolver device. Nothing is kept between calls, so each getter walks the metadata again.
 */
#include "ZygLoader/ZygObjectiveLens.h"

#include <cerrno>
#include <iterator>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

constexpr const wchar_t kEmpty[] = L"";

// Immersion media by their stored code.
constexpr const wchar_t* kImmersionMedia[] = {
    L"empty",   L"air",         L"water",   L"oil",          L"glycerol",
    L"silicone", L"oil_special", L"unknown", L"TRANSLUMEN-Q", L"glycerol_100",
};

// The returned pointer refers to the metadata's own characters, not to a copy, so it must not be
// freed or kept beyond the metadata.
const wchar_t* TextOrEmpty(CArrayStartAndSize<wchar_t>* text)
{
    if (text == nullptr) {
        return kEmpty;
    }
    CheckLen(*text);
    return text->Arr;
}

// The channel's revolver device; a second one is an assertion.
CZygMetaDataForChannelLevelDeviceID* ChannelRevolver(CZygMetaDataForChannelLevelImgOpticalPath& path)
{
    CZygMetaDataForChannelLevelDeviceID* found = nullptr;
    std::vector<CZygMetaDataForChannelLevelDeviceID*>* devices = path.ChannelLevelDeviceIDs();
    // The loop goes on after a match so that a second revolver is noticed. An absent device list
    // simply gives null.
    for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
        const int32_t* subType = (*devices)[i]->DeviceSubType();
        if (subType != nullptr && *subType == zygschema::kRevolverDeviceSubType) {
            VORDAL_ASSERT(found == nullptr);
            found = (*devices)[i];
        }
    }
    return found;
}

}  // namespace

CZygObjectiveLens::CZygObjectiveLens(CZygMetaDataForStackLevelDevicePropSet& metaData, CZygMultiDimImage& stack)
    : MetaData(metaData), ParentMultiDimImg(stack)
{
}

const wchar_t* CZygObjectiveLens::Name() { return TextOrEmpty(MetaData.ObjName()); }

double CZygObjectiveLens::Magnification()
{
    const double* value = MetaData.ObjMagnification();
    return value != nullptr ? *value : 0;
}

double CZygObjectiveLens::RefractiveIndex()
{
    const double* value = MetaData.ObjRefractiveIndex();
    return value != nullptr ? *value : 0;
}

const wchar_t* CZygObjectiveLens::ImmersionMedium()
{
    const int32_t* stored = MetaData.ObjType();
    // A missing code is read as 0 and so gives the word "empty", whereas a code outside the table
    // gives a text of no characters.
    const int32_t code = stored != nullptr ? *stored : 0;
    // The table has ten entries, so 0 to 9 are valid; -1 and 10 both end here. The lower bound
    // matters because the code is signed.
    if (code < 0 || code >= static_cast<int32_t>(std::size(kImmersionMedia))) {
        return kEmpty;
    }
    return kImmersionMedia[code];
}

double CZygObjectiveLens::WorkingDistance()
{
    CZygMetaDataForStackLevelObjWorkingDistance* wd = MetaData.StackLevelObjWorkingDistance();
    // Either the working distance node or its value may be absent; both cases end as 0.
    const double* value = wd != nullptr ? wd->WdAbsolute() : nullptr;
    return value != nullptr ? *value : 0;
}

const wchar_t* CZygObjectiveLens::WorkingDistanceUnits()
{
    CZygMetaDataForStackLevelObjWorkingDistance* wd = MetaData.StackLevelObjWorkingDistance();
    return TextOrEmpty(wd != nullptr ? wd->WdUnit() : nullptr);
}

double CZygObjectiveLens::NumericalAperture()
{
    // Tests the pointer, not the number, so a stored aperture of 0 is returned as it is and no
    // channel is searched.
    if (const double* value = MetaData.ObjAperture()) {
        return *value;
    }
    for (auto& entry : ParentMultiDimImg.Channels()) {
        // The cast is unchecked: it relies on each channel of this stack being a CZygChannel.
        CZygMetaDataForDimensionChannel* channel = static_cast<CZygChannel*>(entry.second)->MetaData();
        if (channel == nullptr) {
            VLOG("Warning! No channel metadata present for the channel.");
            continue;
        }
        CZygMetaDataForChannelLevelImgOpticalPath* path = channel->ChannelLevelImgOpticalPath();
        if (path == nullptr) {
            VLOG("Warning! No ChannelLevelImgOpticalPath info present for the channel.");
            continue;
        }
        CZygMetaDataForChannelLevelDeviceID* revolver = ChannelRevolver(*path);
        if (revolver == nullptr) {
            VLOG("Warning: Could not find revolver device for channel %u, hope that objective lens info is TRULY "
                 "optional.",
                 entry.first);
            // A channel without metadata, optical path or revolver is passed over, as a later one
            // may still hold the aperture.
            continue;
        }
        CZygMetaDataForChannelLevelDevicePropSet* set = revolver->ChannelLevelDevicePropSet();
        if (set == nullptr) {
            VLOG("Error: missing needed tag 'ChannelLevelDevicePropSet'for device type 'revolver'!");
            // A revolver without its property set ends the whole search, even if later channels
            // remain. errno tells this 0 from the one at the end, which leaves errno alone.
            errno = ENOEXEC;
            return 0;
        }
        // A set that lacks the aperture is no error; the search moves on to the next channel.
        if (const double* value = set->ObjAperture()) {
            return *value;
        }
    }
    VLOG("Error! No Numerical Aperture found at channel or stack level, so returning an assumably invalid value for "
         "NA (0)...");
    return 0;
}
