/*
 * Completes the new unit of a read-write session with what the session left untouched in the
 * source. CarryUnwrittenFrames reads the location lists of each source unit into a StoredSet, then
 * appends frame-properties blocks and after them image blocks through the area's writer. The
 * area's location maps steer the work: a key already present counts as done, and a carried block
 * is entered under its new block number. Blocks are copied byte for byte by BlockCopier, except
 * for frames of a channel whose fragment count changed, which RewriteInCount encodes again.
 */
#include "NOXAccessor/Writing/FrameCarry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/FrameIndex/KeySectionParser.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Handles/SectionBody.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Saving/ChannelLabels.h"
#include "NOXAccessor/Saving/FileBytes.h"
#include "NOXAccessor/Saving/FileDescriptor.h"
#include "NOXAccessor/Writing/FrameRecount.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace nox = vordal::nox;

namespace {

using NameValues = std::vector<std::pair<std::wstring, int32_t>>;
// Joins frame key, channel id and fragment number, as GetFragmentIndex does when it builds the
// names, so both must use the same character.
constexpr wchar_t kKeySeparator = L'_';

// The location sections of one stored unit.
struct StoredUnit {
    // Index of the unit in the reader. Block numbers are looked up per unit, so the ones below
    // mean nothing without it.
    int unit = 0;
    // UTF-8 path of the unit's file, which BlockCopier opens to read the raw bytes.
    std::string path;
    NameValues frames;     // frame key -> frame-properties block
    NameValues fragments;  // fragment name -> image header block
};

// What the source holds beyond its units' own blocks.
struct StoredSet {
    std::vector<StoredUnit> units;
    // Units are merged without replacing an entry, so the first unit that names a channel decides
    // its count.
    std::map<std::wstring, int32_t> fragmentsPerChannel;
    std::map<std::wstring, int32_t> referenceFragmentsPerChannel;
    // Keys only: the numbers stored beside them are dropped, because reference frames are recorded
    // with location 0.
    std::vector<std::wstring> referenceFrames;
};

// A section that is missing reads as empty; one that does not decode fails.
AC_Result ReadList(tagNOXL_BLOCK* block, NOXL_SectionType type, NameValues& entries)
{
    // The probe only tells a missing section from a present one. Any other result goes on to
    // ReadSectionBody, whose error is then the one returned.
    tagNOXL_SECTION* probe = nullptr;
    if (NOXL_GetSection(block, type, &probe) == NOXL_RESULT_NO_SECTION) {
        return AC_RESULT_SUCCESS;
    }
    NOXL_ReleaseSection(probe);
    std::vector<uint8_t> body;
    const AC_Result read = ReadSectionBody(block, type, body);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    return nox::ParseNameValueSection(body.data(), body.size(), entries) ? AC_RESULT_SUCCESS
                                                                          : AC_RESULT_FILE_CORRUPT;
}

// Gathers the lists of all source units in unit order, which matters later: where two units hold
// the same key, the earlier one wins. On an error the set may be partly filled and must not be
// used.
AC_Result ReadStoredSet(tagNOX_FILE_INFO* reader, StoredSet& set)
{
    int count = 0;
    const NOXL_Result counted = NOXL_GetNumOfFileUnits(reader, &count);
    if (counted != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(counted);
    }
    for (int unit = 0; unit < count; ++unit) {
        tagNOXL_BLOCK* meta = nullptr;
        const NOXL_Result got = NOXL_GetImageSetMetaInfoBlock(reader, unit, &meta);
        if (got != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(got);
        }
        StoredUnit stored;
        stored.unit = unit;
        stored.path = Utf16ToUtf8(nox::UnitPath(reader, unit));
        NameValues perChannel;
        NameValues referencePerChannel;
        NameValues references;
        // The lists point into stored and the locals above, so stored may be moved into the set
        // only after this loop.
        for (const auto& [type, list] : {std::pair{NOXL_SECTION_FRAME_LOCATION, &stored.frames},
                                         std::pair{NOXL_SECTION_FRAGMENT_LOCATION, &stored.fragments},
                                         std::pair{NOXL_SECTION_FRAGMENT_PER_CHANNEL, &perChannel},
                                         std::pair{NOXL_SECTION_REFERENCE_FRAME_LOCATION, &references},
                                         std::pair{NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL, &referencePerChannel}}) {
            const AC_Result read = ReadList(meta, type, *list);
            if (read != AC_RESULT_SUCCESS) {
                return read;
            }
        }
        // Without a path the unit's blocks could be located but not read, so the source is refused
        // before anything is appended.
        if (stored.path.empty()) {
            return AC_RESULT_FILE_CORRUPT;
        }
        set.fragmentsPerChannel.insert(perChannel.begin(), perChannel.end());
        set.referenceFragmentsPerChannel.insert(referencePerChannel.begin(), referencePerChannel.end());
        for (const auto& reference : references) {
            set.referenceFrames.push_back(reference.first);
        }
        set.units.push_back(std::move(stored));
    }
    return AC_RESULT_SUCCESS;
}

// Copies one stored block, header and body as they are on disk, to the end
// of the area's unit; the block's type is reported.
class BlockCopier {
public:
    // Both pointers are borrowed and must outlive the copier; the area also supplies the writer
    // and the block sizes that each copy extends.
    BlockCopier(tagNOX_FILE_INFO* reader, tagAREA_HANDLE* area) : reader_(reader), area_(area) {}

    // The reader supplies only the block's place, size and type; the bytes come straight from the
    // unit's file, so nothing is decoded or encoded on the way. The new block's size is recorded
    // by AppendBlock, which moves the next block number on by one.
    AC_Result Copy(const StoredUnit& unit, int32_t blockNumber, NOXL_BlockType& type)
    {
        tagNOXL_BLOCK* block = nullptr;
        const NOXL_Result got = NOXL_GetBlock(reader_, unit.unit, static_cast<uint64_t>(blockNumber), &block);
        if (got != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(got);
        }
        NOXL_BLOCK_INFO info{};
        const NOXL_Result described = NOXL_GetBlockInfo(block, &info);
        // Released before the result is checked, so that both outcomes give the block back; info
        // is a separate struct and stays usable.
        NOXL_ReleaseBlock(block);
        if (described != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(described);
        }
        // Must precede the allocation: a negative size cast to unsigned would ask for an enormous
        // buffer.
        if (info.bodySize < 0 || info.bodySize > nox::kMaxBlockBodySize) {
            return AC_RESULT_FILE_CORRUPT;
        }
        type = info.blockType;
        // Header and body lie together from info.offset on, so one read fetches both.
        std::vector<unsigned char> bytes(nox::kBlockHeaderSize + static_cast<uint64_t>(info.bodySize));
        const nox::FileDescriptor fd(::open(unit.path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid() || !nox::ReadAt(fd.get(), info.offset, bytes.data(), bytes.size())) {
            return AC_RESULT_FILE_CORRUPT;
        }
        return AppendBlock(area_->pwriter, area_->vblock_sizes, bytes);
    }

    // The block that follows blockNumber, when it is of the type.
    bool Follows(const StoredUnit& unit, int32_t blockNumber, NOXL_BlockType type) const
    {
        tagNOXL_BLOCK* block = nullptr;
        // Widened before adding 1, so the largest int32_t cannot overflow. A failed lookup, such
        // as after the unit's last block, simply means that nothing of the type follows.
        if (NOXL_GetBlock(reader_, unit.unit, static_cast<uint64_t>(blockNumber) + 1, &block) != NOXL_RESULT_SUCCESS) {
            return false;
        }
        NOXL_BlockType next{};
        const bool typed = NOXL_GetBlockType(block, &next) == NOXL_RESULT_SUCCESS && next == type;
        NOXL_ReleaseBlock(block);
        return typed;
    }

private:
    tagNOX_FILE_INFO* reader_;
    tagAREA_HANDLE* area_;
};

// "key_channel_" of a fragment name "key_channel_n".
std::wstring ChannelPrefix(const std::wstring& fragment)
{
    // Cuts after the last separator: "K_A_12" gives "K_A_". The trailing separator stays, so a
    // number can be appended directly and "K_A_" cannot match a name of channel "A1". A name
    // without a separator is returned whole.
    const size_t last = fragment.rfind(kKeySeparator);
    return last == std::wstring::npos ? fragment : fragment.substr(0, last + 1);
}

// The number the next appended block will get; it has to be taken before the append, since that
// extends vblock_sizes.
int32_t NextBlockNumber(const tagAREA_HANDLE* area) { return static_cast<int32_t>(GetBlockNum(area->vblock_sizes)); }

// Appends the frame-properties blocks of frames the area does not hold yet. The map is filled
// while the units are walked, so a key that turns up again in a later unit is skipped as well.
AC_Result CarryFrames(const StoredSet& set, BlockCopier& copier, tagAREA_HANDLE* area)
{
    for (const StoredUnit& unit : set.units) {
        NameValues frames = unit.frames;
        // The list is sorted by block number in a copy, so frames are appended in the order the
        // source unit stores them.
        std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [key, blockNumber] : frames) {
            if (area->map_frame_location.count(key) != 0) {
                continue;
            }
            // A commit line separates frames, so none is written before the first one. Reference
            // frames count too, and CarryUnwrittenFrames enters the stored ones before this runs.
            // RecordFrame applies the same test.
            if (!area->map_frame_location.empty() || !area->map_ref_frame_location.empty()) {
                const AC_Result committed =
                    AppendBlock(area->pwriter, area->vblock_sizes, CreateBlockHeaderBuffer(nullptr, 0, nox::kBlockCommitLine));
                if (committed != AC_RESULT_SUCCESS) {
                    return committed;
                }
            }
            // Taken after the commit line, which uses up a block number itself.
            const int32_t at = NextBlockNumber(area);
            NOXL_BlockType type{};
            const AC_Result copied = copier.Copy(unit, blockNumber, type);
            if (copied != AC_RESULT_SUCCESS) {
                return copied;
            }
            area->map_frame_location[key] = at;
        }
    }
    return AC_RESULT_SUCCESS;
}

// The channel of the fragment ("key_channel_n") among the channels, the
// longest that fits; empty when none does.
std::wstring ChannelOf(const std::wstring& fragment, const std::set<std::wstring>& channels)
{
    // Works from the end of the name because keys and channel ids may contain the separator. For
    // "K_A_B_3" the prefix is "K_A_B_"; channels "B" and "A_B" both fit as "_B_" and "_A_B_", and
    // the longer "A_B" is chosen.
    const std::wstring prefix = ChannelPrefix(fragment);
    std::wstring match;
    for (const std::wstring& channel : channels) {
        const std::wstring tail = kKeySeparator + channel + kKeySeparator;
        // The prefix must be longer than the tail, so that something is left for the frame key. An
        // empty channel id cannot win, as its length does not exceed that of the empty match.
        if (prefix.size() > tail.size() && prefix.compare(prefix.size() - tail.size(), tail.size(), tail) == 0 &&
            channel.size() > match.size()) {
            match = channel;
        }
    }
    return match;
}

bool OfChannels(const std::wstring& fragment, const std::set<std::wstring>& channels)
{
    return !ChannelOf(fragment, channels).empty();
}

using NamedFragments = std::map<std::wstring, StoredFragment>;

// Every stored fragment by name; a fragment in more than one unit counts
// from the first.
NamedFragments NameStoredFragments(const StoredSet& set)
{
    NamedFragments named;
    for (const StoredUnit& unit : set.units) {
        for (const auto& [name, block] : unit.fragments) {
            // emplace leaves an existing entry alone, which is what makes the first unit count.
            named.emplace(name, StoredFragment{unit.unit, block});
        }
    }
    return named;
}

// The stored fragments named prefix + 0, 1, ... in that order, as far as
// they go.
std::vector<StoredFragment> FragmentsOfFrame(const NamedFragments& named, const std::wstring& prefix)
{
    std::vector<StoredFragment> fragments;
    // The size of the list is the next number to look for, so a gap ends the search: with 0, 1 and
    // 3 stored, only 0 and 1 are returned. RewriteInCount then notices the missing pixels by their
    // total.
    for (auto found = named.find(prefix + L"0"); found != named.end();
         found = named.find(prefix + std::to_wstring(fragments.size()))) {
        fragments.push_back(found->second);
    }
    return fragments;
}

// The channels the session writes in another number of fragments than the
// source stores: the unit holds one count per channel, and a carried frame
// read with the new count would come back cut short or padded, so it is
// written again in the new count.
std::set<std::wstring> Recounted(const std::map<std::wstring, int32_t>& written,
                                 const std::map<std::wstring, int32_t>& stored)
{
    std::set<std::wstring> channels;
    for (const auto& [channel, count] : written) {
        const auto found = stored.find(channel);
        // A channel the source does not know has no stored frames to adapt and is left out.
        // Written {A: 4, B: 2} against stored {A: 2, B: 2} gives {A}.
        if (found != stored.end() && found->second != count) {
            channels.insert(channel);
        }
    }
    return channels;
}

bool IsReferenceFragment(const std::wstring& fragment, const std::vector<std::wstring>& referenceFrames)
{
    for (const std::wstring& frame : referenceFrames) {
        // With the separator included, reference frame "R1" does not claim the fragments of "R10".
        const std::wstring prefix = frame + kKeySeparator;
        if (fragment.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// Decides for each stored fragment whether to skip it, refuse the whole save, encode its frame
// again or copy it. Skipping is tested first, so a relabelled or recounted channel does no harm
// where the session has written the frame itself.
AC_Result CarryFragments(const StoredSet& set, const std::set<std::wstring>& relabelled, BlockCopier& copier,
                         tagAREA_HANDLE* area)
{
    const std::set<std::wstring> recounted = Recounted(area->map_fragment_per_channel, set.fragmentsPerChannel);
    const std::set<std::wstring> recountedReferences =
        Recounted(area->map_ref_fragment_per_channel, set.referenceFragmentsPerChannel);
    // A channel of a frame that the session wrote again keeps only its new
    // fragments.
    std::set<std::wstring> rewritten;
    // Collected before the loop below adds carried fragments to the same map. Otherwise carrying
    // "K_A_0" would mark "K_A_" as rewritten and "K_A_1" would be dropped.
    for (const auto& [name, block] : area->map_fragment_location) {
        rewritten.insert(ChannelPrefix(name));
    }
    // Carried frames of a recounted channel, written again in the new count.
    std::set<std::wstring> recountedFrames;
    NamedFragments named;
    for (const StoredUnit& unit : set.units) {
        NameValues fragments = unit.fragments;
        std::sort(fragments.begin(), fragments.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [name, blockNumber] : fragments) {
            if (rewritten.count(ChannelPrefix(name)) != 0 || area->map_fragment_location.count(name) != 0) {
                continue;
            }
            if (OfChannels(name, relabelled)) {
                // Its stored bytes would no longer match the channel's label.
                return AC_RESULT_UNSUPPORTED_OPERATION;
            }
            if (IsReferenceFragment(name, set.referenceFrames)) {
                // Reference frames are not encoded again in a new count, so a differing count ends
                // the save with an error instead of leaving a frame the unit's count does not
                // describe.
                if (OfChannels(name, recountedReferences)) {
                    VLOGW(L"reference frame %s is stored in another number of fragments than its channel is now "
                          L"written in",
                          name.c_str());
                    return AC_RESULT_UNSUPPORTED_OPERATION;
                }
            } else if (const std::wstring channel = ChannelOf(name, recounted); !channel.empty()) {
                const std::wstring prefix = ChannelPrefix(name);
                // The first fragment met handles the whole frame, and insert reports false for its
                // siblings. With four stored fragments and a new count of two, numbers 2 and 3
                // still arrive here and are passed over.
                if (recountedFrames.insert(prefix).second) {
                    if (named.empty()) {
                        // Built once, on first need, because most of the cost is wasted when no
                        // channel was recounted.
                        named = NameStoredFragments(set);
                    }
                    // at() cannot fail here, since the recounted channels were taken from the keys
                    // of this very map.
                    const AC_Result rewrote = RewriteInCount(area, channel, prefix, FragmentsOfFrame(named, prefix),
                                                             area->map_fragment_per_channel.at(channel));
                    if (rewrote != AC_RESULT_SUCCESS) {
                        return rewrote;
                    }
                }
                continue;
            }
            const int32_t at = NextBlockNumber(area);
            NOXL_BlockType type{};
            AC_Result copied = copier.Copy(unit, blockNumber, type);
            // The location list must point at an image header; any other type means the list and
            // the blocks disagree.
            if (copied == AC_RESULT_SUCCESS && type != NOXL_BLOCK_IMAGE_HEADER) {
                copied = AC_RESULT_FILE_CORRUPT;
            }
            // The data block has no entry of its own and is found as the header's neighbour, so
            // the two must be appended back to back. A header without data is carried alone.
            if (copied == AC_RESULT_SUCCESS && copier.Follows(unit, blockNumber, NOXL_BLOCK_IMAGE_DATA)) {
                copied = copier.Copy(unit, blockNumber + 1, type);
            }
            if (copied != AC_RESULT_SUCCESS) {
                return copied;
            }
            // Entered only once header and data are both in the unit.
            area->map_fragment_location[name] = at;
        }
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

// Runs after the session's own frames are recorded, as whatever the maps lack at this point is
// taken from the source. An error can leave some blocks already appended to the unit.
AC_Result CarryUnwrittenFrames(tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    if (area->pfile_info == nullptr || area->pwriter == nullptr || area->baxis_update ||
        (file != nullptr && file->nopen_mode == AC_OM_WRITE)) {
        return AC_RESULT_SUCCESS;
    }
    StoredSet set;
    const AC_Result read = ReadStoredSet(area->pfile_info, set);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    // Channels whose label differs between the source and the meta info of the new unit;
    // CarryFragments refuses to copy their stored fragments.
    std::set<std::wstring> relabelled;
    if (area->pimage_set_meta_info != nullptr) {
        const AC_Result labels =
            vordal::nox::RelabelledStoredChannels(area->pfile_info, *area->pimage_set_meta_info, relabelled);
        if (labels != AC_RESULT_SUCCESS) {
            return labels;
        }
    }
    for (const std::wstring& reference : set.referenceFrames) {
        // emplace keeps an entry the session made itself. The value 0 is the one RecordFrame
        // stores for reference frames.
        area->map_ref_frame_location.emplace(reference, 0);
    }
    BlockCopier copier(area->pfile_info, area);
    const AC_Result frames = CarryFrames(set, copier, area);
    if (frames != AC_RESULT_SUCCESS) {
        return frames;
    }
    const AC_Result fragments = CarryFragments(set, relabelled, copier, area);
    if (fragments != AC_RESULT_SUCCESS) {
        return fragments;
    }
    // Counts of channels the session never wrote stay as stored.
    area->map_fragment_per_channel.insert(set.fragmentsPerChannel.begin(), set.fragmentsPerChannel.end());
    area->map_ref_fragment_per_channel.insert(set.referenceFragmentsPerChannel.begin(),
                                              set.referenceFragmentsPerChannel.end());
    return AC_RESULT_SUCCESS;
}
