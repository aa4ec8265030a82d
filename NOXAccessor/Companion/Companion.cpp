/*
 * Manages the HDF5 companion of a Nox set and answers channel and axis questions about areas and
 * images. The file record holds the open companion through a shared pointer; an OpenCompanion
 * takes a copy of it and reuses, resumes or replaces what it refers to. The record is updated even
 * through a const reference, so these calls do change shared state.
 */
#include "NOXAccessor/Companion/Companion.h"

#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Writing/FrameWriter.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/TemporaryNames.h"

namespace vordal::nox {

std::wstring CompanionPath(const tagFILE_HANDLE& file)
{
    // The real file's companion: a set opened through a link keeps it
    // beside the file the link names.
    return file.strcompanion_in_progress.empty() ? NoxHdf5Name(file.SetPath()) : file.strcompanion_in_progress;
}

std::wstring CreateTempBeside(const std::wstring& target)
{
    // "/data/a.nox" splits after the last slash, which puts the prefix before "a.nox" and keeps
    // the new file in "/data/". A target without a slash is prefixed from its start.
    const size_t slash = target.rfind(L'/');
    const size_t name = slash == std::wstring::npos ? 0 : slash + 1;
    return CreateExclusively(target.substr(0, name) + vordal::kTemporaryPrefixWide + target.substr(name));
}

std::wstring PyramidId(const tagGROUP_HANDLE& group) { return std::to_wstring(group.ngroup_index); }

OpenCompanion::OpenCompanion(const tagFILE_HANDLE& file, int mode) : held_(file.held_companion)
{
    const std::wstring path = CompanionPath(file);
    if (held_ && held_->Path() == path) {
        // A companion closed for lack of room opens only as the file the
        // handle opened; nothing else is opened in its place.
        const bool suspended = held_->IsSuspended();
        const HeldCompanion::Resumed resumed = held_->Resume();
        changed_ = resumed == HeldCompanion::Resumed::kChanged;
        if (suspended && resumed != HeldCompanion::Resumed::kOpen) {
            return;
        }
    }
    // A companion held read-write also serves a read-only request, but not the other way round.
    const bool fits = held_ && held_->IsOpen() && held_->Path() == path &&
                      (mode == pyramid::AccessMode_ReadOnly || held_->Mode() == pyramid::AccessMode_ReadWrite);
    if (fits) {
        return;
    }
    // HDF5 opens a file once per process: the read-only one goes before
    // the same file is opened read-write.
    ReleaseCompanion(file);
    // ReleaseCompanion clears the record's pointer only; this object's copy has to go too, and it
    // stays empty when no file exists.
    held_.reset();
    if (IsExist(path)) {
        held_ = std::make_shared<HeldCompanion>(path, mode, false);
        // A companion that failed to open is not put in the record, so a later call tries afresh.
        if (held_->IsOpen()) {
            file.held_companion = held_;
        }
    }
}

OpenCompanion::OpenCompanion(const tagFILE_HANDLE& file, const std::wstring& path)
{
    ReleaseCompanion(file);
    held_ = std::make_shared<HeldCompanion>(path, pyramid::AccessMode_ReadWrite, true);
    if (held_->IsOpen()) {
        file.held_companion = held_;
    }
}

// The local object ends at once; the pointer left in the record is what keeps the companion open.
void HoldCompanion(const tagFILE_HANDLE& file) { const OpenCompanion held(file, pyramid::AccessMode_ReadOnly); }

bool ReleaseCompanion(const tagFILE_HANDLE& file, bool store)
{
    const pyramid::Hdf5Lock lock;
    const std::shared_ptr<HeldCompanion> held = std::move(file.held_companion);
    file.held_companion.reset();
    if (held && !held->Close(store)) {
        // The mark is not cleared here, so a later release that asks to store also reports false,
        // even with nothing held.
        file.bcompanion_lost = true;
    }
    return !store || !file.bcompanion_lost;
}

std::unique_ptr<pyramid::PyramidAccessor> OpenCompanion::Pyramid(const tagGROUP_HANDLE& group) const
{
    return IsOpen() ? held_->File().getPyramid(PyramidId(group)) : nullptr;
}

CChannelMap& MainChannels(tagAREA_HANDLE& area)
{
    CChannelMap& declared = *area.xml_generator.GetChannel(NOX_XML_IMAGE_MAIN);
    // Without channels declared for the main image, the generator's default channel map is used.
    return declared.empty() ? *area.xml_generator.GetChannel() : declared;
}

ImageChannel FindImageChannel(tagAREA_HANDLE& area, const std::wstring& id)
{
    const std::string wanted = Utf16ToUtf8(id);
    for (const auto& [channelId, channel] : MainChannels(area)) {
        // A channel with element channels is matched through those alone; its own id is not
        // compared.
        if (channel.elementChannels->empty()) {
            if (channelId == wanted) {
                return {channel.depth, channel.colorType};
            }
            continue;
        }
        for (const auto& [elementId, element] : *channel.elementChannels) {
            if (elementId == wanted) {
                return {element.depth, element.colorType};
            }
        }
    }
    return {};
}

void TimeAndZ(const tagIMAGE_HANDLE& image, int64_t& t, uint64_t& z)
{
    // An axis that is absent leaves its position at 0, as does an image without axis information.
    t = 0;
    z = 0;
    for (int32_t i = 0; image.paxis_info != nullptr && i < image.naxis_count; ++i) {
        const AC_AXIS_INFO& axis = image.paxis_info[i];
        if (axis.nType == AC_AT_TIME) {
            t = axis.nNumber;
        } else if (axis.nType == AC_AT_Z) {
            z = static_cast<uint64_t>(axis.nNumber);
        }
    }
}

}  // namespace vordal::nox
