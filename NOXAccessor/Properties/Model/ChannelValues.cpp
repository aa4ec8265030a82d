// Image size and channel values of the metadata model: id lists in channel
// order, one channel's description, pixel lengths, reference offsets and
// the photon-counting settings of a channel.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "NOXAccessor/Properties/Model/ModelAnswer.h"

namespace vordal::nox::model {
namespace {

// Compared letter for letter with the model's colour type in ChannelInfo. With another spelling
// the match would fail and the model's own text would be answered in place of kGrayScale.
constexpr wchar_t kGrayScaleModelText[] = L"GlayScale";
constexpr wchar_t kGrayScale[] = L"GRAYSCALE";
constexpr wchar_t kRawFormat[] = L"RAW";
constexpr wchar_t kPhoton[] = L"PHOTON";
constexpr wchar_t kNonPhoton[] = L"NON_PHOTON";

// rfind with start 0 can match only at index 0, so this is a prefix test: "ReferenceChannelInfo"
// passes, "ChannelInfo" does not.
bool IsReference(const std::wstring& key) { return key.rfind(L"Reference", 0) == 0; }

// The ids of the map in channel order: collected in map order, then the
// exchange sort by order, by reading sequence where the first order is 0.
std::vector<std::string> ChannelOrder(const CChannelMap& channels)
{
    // The pointers lead into the caller's map, so no channel record is copied; they hold because
    // the map is not changed while this function runs.
    std::vector<std::pair<std::string, const CChannelData*>> ids;
    // The binding has to stay a reference: with a copy, &record would point at a loop variable
    // that is gone after the pass.
    for (const auto& [id, record] : channels) {
        ids.emplace_back(id, &record);
    }
    // Signed on purpose of the bound below: for an empty map n - 1 is -1 and the loop does not
    // run, whereas an unsigned 0 - 1 would wrap to a huge value.
    const int n = static_cast<int>(ids.size());
    for (int i = 0; i < n - 1; ++i) {
        for (int j = n - 1; j > i; --j) {
            int a = ids[i].second->order;
            int b = ids[j].second->order;
            // The entry at i alone decides which number counts, and b switches with a so that like
            // is compared with like. The rule is not symmetric: X (order 0, readOrder 5) and Y
            // (order 1, readOrder 3) are swapped whichever stands first, by 5 > 3 or by 1 > 0. The
            // result thus depends on the starting sequence, and std::sort, which needs a
            // consistent comparison, cannot replace these loops.
            if (a == 0) {
                a = ids[i].second->readOrder;
                b = ids[j].second->readOrder;
            }
            if (a > b) {
                std::swap(ids[i], ids[j]);
            }
        }
    }
    std::vector<std::string> ordered;
    for (const auto& entry : ids) {
        ordered.push_back(entry.first);
    }
    return ordered;
}

std::vector<std::string> WithReferenceSuffix(std::vector<std::string> ids)
{
    // ids is the function's own copy, so the suffix does not reach the caller's list.
    for (std::string& id : ids) {
        id += kReferenceChannelSuffix;
    }
    return ids;
}

// The identifier of a reference handle without its suffix (the last four
// characters); false for one of fewer characters, which names no channel.
bool ReferenceId(const ModelAnswer& answer, std::string& id)
{
    const std::wstring& identifier = answer.handle().strparam_value;
    // Guards the subtraction below, which would wrap for a shorter text. Only the length is
    // tested, not the ending: "CH1_ref" is cut to "CH1", and "CH1-xyz" would be too. An identifier
    // of exactly four characters leaves an empty id and still returns true.
    if (identifier.size() < kReferenceChannelSuffix.size()) {
        return false;
    }
    id = ToString(identifier.substr(0, identifier.size() - kReferenceChannelSuffix.size()).c_str());
    return true;
}

// Both helpers dereference the model's pointer at once, so the map has to exist even when it holds
// no channel; callers test for empty, not for null.
CChannelMap& MainChannels(const ModelAnswer& answer) { return *answer.model().GetChannel(); }
CChannelMap& ReferenceChannels(const ModelAnswer& answer)
{
    return *answer.model().GetChannel(NOX_XML_IMAGE_REFERENCE);
}

AC_Result ImageSize(const ModelAnswer& answer)
{
    if (!answer.Is(L"size")) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Here the value buffer of the request is an input: the size is read from it, not from the
    // metadata model.
    const auto* size = static_cast<const AC_VALUE*>(answer.handle().request_info.pvalue_buffer);
    // Only the gate's handles carry the size; any other handle of the key
    // has nothing to copy from.
    if (size == nullptr) {
        return answer.None(AC_RESULT_PROPERTY_NOT_FOUND);
    }
    return answer.Point(size->value.point.x, size->value.point.y);
}

AC_Result EnabledChannelIds(const ModelAnswer& answer)
{
    // The two key families differ in their failures: a reference key goes through None and treats
    // an empty map as success, a main key returns the bare code and treats it as an invalid
    // parameter.
    const bool reference = IsReference(answer.key());
    if (!answer.Is(L"id")) {
        return reference ? answer.None(AC_RESULT_INVALID_PARAM) : AC_RESULT_INVALID_PARAM;
    }
    const CChannelMap& channels = reference ? ReferenceChannels(answer) : MainChannels(answer);
    if (channels.empty()) {
        return reference ? answer.None(AC_RESULT_SUCCESS) : AC_RESULT_INVALID_PARAM;
    }
    const std::vector<std::string> ids = ChannelOrder(channels);
    // The suffix goes on last, after sorting by the records. It makes the answer usable as an
    // identifier again: "CH1" is listed as "CH1_ref", which ReferenceId cuts back to "CH1".
    return answer.Strings(reference ? WithReferenceSuffix(ids) : ids);
}

AC_Result AcquisitionChannelIds(const ModelAnswer& answer)
{
    if (!answer.Is(L"id")) {
        return AC_RESULT_INVALID_PARAM;
    }
    const CChannelMap& channels = *answer.model().GetAcquisitionChannel();
    if (channels.empty()) {
        return AC_RESULT_INVALID_PARAM;
    }
    return answer.Strings(ChannelOrder(channels));
}

AC_Result ImageChannelIds(const ModelAnswer& answer)
{
    if (!answer.Is(L"id")) {
        return AC_RESULT_INVALID_PARAM;
    }
    const bool reference = IsReference(answer.key());
    const CChannelMap& channels = reference ? ReferenceChannels(answer) : MainChannels(answer);
    if (channels.empty()) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::string id;
    if (reference) {
        // An empty identifier is answered through None, one of one to three characters by the bare
        // code below; the result code is the same.
        if (answer.handle().strparam_value.empty()) {
            return answer.None(AC_RESULT_INVALID_PARAM);
        }
        if (!ReferenceId(answer, id)) {
            return AC_RESULT_INVALID_PARAM;
        }
    } else {
        id = answer.Identifier();
    }
    const auto found = channels.find(id);
    if (found == channels.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    // A channel without element channels stands for itself. The identifier is answered as it came
    // in, so a reference id keeps its suffix.
    if (found->second.elementChannels->empty()) {
        return answer.Wide(answer.handle().strparam_value);
    }
    // The element channels form a channel map of their own and are ordered by the same rule as the
    // top-level ones.
    const std::vector<std::string> ids = ChannelOrder(*found->second.elementChannels);
    return answer.Strings(reference ? WithReferenceSuffix(ids) : ids);
}

AC_Result ChannelInfo(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {L"name",   L"depth", L"bitCount",    L"format",    L"colorSpace",
                                                 L"imageType", L"parent", L"order", L"compression", L"deviceName"};
    // This gate lets the chain below end without a test: once nine names are ruled out, the tenth,
    // "deviceName", is what remains.
    if (!answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const bool reference = IsReference(answer.key());
    const CChannelData* record = nullptr;
    if (reference) {
        std::string id;
        if (ReferenceChannels(answer).empty() || !ReferenceId(answer, id)) {
            return answer.None(AC_RESULT_INVALID_PARAM);
        }
        record = answer.model().GetReferenceChannelData(id);
    } else {
        const std::string id = answer.Identifier();
        // Presence is settled before the record is fetched, because the chain below dereferences
        // it without a further test.
        if (MainChannels(answer).empty() || !answer.model().isChannelPresent(id)) {
            return AC_RESULT_INVALID_PARAM;
        }
        record = answer.model().GetChannelData(id);
    }
    if (answer.Is(L"name")) return answer.Utf8(record->name);
    if (answer.Is(L"depth")) return answer.Integer(record->depth);
    if (answer.Is(L"bitCount")) return answer.Integer(record->bitCount);
    // The same text for every channel; the record is not consulted.
    if (answer.Is(L"format")) return answer.Wide(kRawFormat);
    if (answer.Is(L"colorSpace")) {
        const std::wstring space = Utf8ToUtf16(record->colorType);
        // One spelling is translated, any other colour type passes unchanged. Both arms become a
        // std::wstring that lives until Wide has returned.
        return answer.Wide(space == kGrayScaleModelText ? kGrayScale : space);
    }
    if (answer.Is(L"imageType")) return answer.Utf8(record->imageType);
    if (answer.Is(L"parent")) return answer.Utf8(record->parentId);
    // An order of 0 is answered as 1 for a reference channel, while a main channel with order 0
    // answers 0.
    if (answer.Is(L"order")) return answer.Integer(reference && record->order == 0 ? 1 : record->order);
    if (answer.Is(L"compression")) return answer.Wide(record->compression);
    return answer.Utf8(record->deviceName);
}

AC_Result PixelLength(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {L"xLength", L"yLength", L"zLength"};
    if (!answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Both keys ask for presence under "PixelLength", so "ReferencePixelLength" is judged by that
    // entry and not by one of its own name.
    if (!answer.Present(L"PixelLength", answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const CChannelMap& channels = IsReference(answer.key()) ? ReferenceChannels(answer) : MainChannels(answer);
    if (channels.empty()) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    // A member pointer selects the field once, so one loop serves all three axes. It starts at
    // lengthZ because the gate above leaves "zLength" as the only name not tested below.
    double CChannelData::*length = &CChannelData::lengthZ;
    if (answer.Is(L"xLength")) {
        length = &CChannelData::lengthX;
    } else if (answer.Is(L"yLength")) {
        length = &CChannelData::lengthY;
    }
    // NaN compares unequal to 0 and so counts as a length.
    for (const auto& entry : channels) {
        // The first non-zero length in map order wins, not the first in channel order: lengths 0,
        // 0.2 and 0.5 give 0.2. If all are 0, the answer is a valid 0.
        if (entry.second.*length != 0.0) {
            return answer.Double(entry.second.*length);
        }
    }
    return answer.Double(0.0);
}

AC_Result ReferenceOffsets(const ModelAnswer& answer)
{
    const CChannelMap& channels = ReferenceChannels(answer);
    if (channels.empty()) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Is(L"offsetX") && !answer.Is(L"offsetY")) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::string id;
    // ReferenceId has to run first, since it fills the id that count looks up; the short circuit
    // skips the lookup when it fails.
    if (!ReferenceId(answer, id) || channels.count(id) == 0) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    const CChannelData* record = answer.model().GetReferenceChannelData(id);
    return answer.Integer(answer.Is(L"offsetX") ? record->offsetX : record->offsetY);
}

AC_Result PhotonSettings(const ModelAnswer& answer)
{
    const std::wstring& key = answer.key();
    // Each key accepts one parameter name; every key other than the two tested here is taken as
    // the one that answers "level".
    const wchar_t* parameter = key == L"BIO_ChannelImageType" ? L"imageType"
                               : key == L"BIO_PHOTON_Interval" ? L"value"
                                                               : L"level";
    if (!answer.Is(parameter)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::string id;
    // The channel comes from the request's "channelId" parameter, not from the handle's identifier
    // as in the functions above.
    if (!answer.RequestParameter(L"channelId", id)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const CChannelData* record = answer.model().GetChannelData(id);
    if (key == L"BIO_ChannelImageType") {
        // The setting has three states: not set counts as absent, enabled gives kPhoton, and
        // anything else gives kNonPhoton.
        if (record->enableDisplayPhoton == CChannelData::PHOTON_NOT_SET) {
            return AC_RESULT_PROPERTY_NOT_FOUND;
        }
        return answer.Constant(record->enableDisplayPhoton == CChannelData::PHOTON_ENABLED ? kPhoton : kNonPhoton);
    }
    if (key == L"BIO_PHOTON_Interval") {
        // Presence has its own flag, so an interval of 0 is a real value and is answered; the
        // background intensity below works the same way.
        return record->hasInterval ? answer.Double(record->interval) : AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return record->hasBackgroundIntensity ? answer.Integer(record->backgroundIntensity)
                                          : AC_RESULT_PROPERTY_NOT_FOUND;
}

}  // namespace

AC_Result ChannelValues(const ModelAnswer& answer)
{
    // Keys are matched exactly. What matches none of them ends in PhotonSettings, so a new key
    // needs its line above the last return.
    const std::wstring& key = answer.key();
    if (key == L"ImageSize" || key == L"ReferenceImageSize") return ImageSize(answer);
    if (key == L"EnabledChannelIdList" || key == L"ReferenceEnabledChannelIdList") return EnabledChannelIds(answer);
    if (key == L"ImageChannelIdList" || key == L"ReferenceImageChannelIdList") return ImageChannelIds(answer);
    if (key == L"ChannelInfo" || key == L"ReferenceChannelInfo") return ChannelInfo(answer);
    if (key == L"AcquisitionChannelIdList") return AcquisitionChannelIds(answer);
    if (key == L"PixelLength" || key == L"ReferencePixelLength") return PixelLength(answer);
    if (key == L"ReferenceChannelAdditionalInfo") return ReferenceOffsets(answer);
    return PhotonSettings(answer);
}

}  // namespace vordal::nox::model
