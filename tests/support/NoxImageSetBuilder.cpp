/*
 * Builds a synthetic image set, possibly spread over several units, from a NoxImageSetSpec and
 * reports what was written. Frame keys come from the axes, PlanUnits distributes the frames, cut
 * into splits and fragments, over the units, and WriteImageSet turns that plan into block lists
 * with metainfo sections around them before WriteSet stores them. Pixel bytes are a pure function
 * of position, so a test can compute the expected content again with ImageSetFramePixels. Section
 * texts come from a CNOXXmlGenerator, either the one in the spec or one filled here. Contradictory
 * specs end in a std::runtime_error.
 */
#include "tests/support/NoxImageSetBuilder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::test {
namespace {

// File codes (section type + 1) of the metainfo sections written here.
constexpr int32_t kFileInformationCode = 1;
constexpr int32_t kImagePropertiesCode = 2;
constexpr int32_t kFrameLocationCode = 6;
constexpr int32_t kFragmentLocationCode = 7;
constexpr int32_t kFragmentsPerChannelCode = 8;
constexpr int32_t kFramesInUnitCode = 9;
constexpr int32_t kReferenceInformationCode = 10;
constexpr int32_t kReferenceFrameLocationCode = 12;
constexpr int32_t kReferenceFragmentsPerChannelCode = 13;
constexpr char kImageSetCreationDateTime[] = "2021-03-02T00:00:05+00:00";

// Always throws, so the return statements that follow its calls are never reached.
void Fail(const std::string& what) { throw std::runtime_error("Nox image-set builder: " + what); }

const char* KeyLetter(const std::string& axis)
{
    if (axis == "LAMBDA") return "l";
    if (axis == "ZSTACK") return "z";
    if (axis == "TIMELAPSE") return "t";
    Fail("unknown axis " + axis);
    return "";
}

// Counts decimal characters, so 9 gives 1 and 12 gives 2; used for axis sizes to make the keys of
// an axis equally wide.
int Digits(int value)
{
    return static_cast<int>(std::to_string(value).size());
}

// Pads with zeros on the left: 7 at width 3 becomes "007". A number wider than the width is kept
// whole, since the pad count is clamped at 0.
std::string Padded(int value, int width)
{
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

NoxSection Section(int32_t code, std::string body)
{
    return {code, std::move(body), kNoxSectionFirstRecord, kNoxSectionSecondRecord};
}

// One fragment: its channel, its number within the frame and its bytes.
struct PlannedFragment {
    std::string channel;
    // Restarts at 0 for each channel and split; PlanUnits decides by it which fragments stay when
    // a frame spans units.
    int number = 0;
    // Kept uncoded until the block is built, because the image header needs the raw size.
    std::string bytes;  // plain
    std::string codec = "NONE";
};

// What one unit stores under one key. A frame that spans units appears as two of these with the
// same key.
struct PlannedFrame {
    std::string key;
    std::vector<PlannedFragment> fragments;
};

// The frame key with its split part "_m_N".
std::string SplitKey(const std::string& frameKey, uint32_t split, uint32_t count)
{
    // Replaces everything from the first underscore: "t1_0_1" with split 1 of 2 becomes "t1_1_2".
    return frameKey.substr(0, frameKey.find('_')) + "_" + std::to_string(split) + "_" + std::to_string(count);
}

// The terms with row >> 8 and column >> 8 keep the pattern from repeating exactly every 256 rows
// or columns. Frame 1, channel 1, row 2, column 3, byte 0 gives 31 + 17 + 14 + 9 = 71. Sums
// outside a byte wrap, also the negative ones of frame -1.
uint8_t PixelByte(int frame, size_t channel, uint32_t row, uint32_t column, uint32_t byte)
{
    return static_cast<uint8_t>(frame * 31 + static_cast<int>(channel) * 17 + static_cast<int>(row * 7 + (row >> 8) * 11) +
                                static_cast<int>(column * 3 + (column >> 8) * 13 + byte * 5));
}

// Row by row without padding, the bytes of a pixel side by side. SplitFragments relies on this to
// cut bands of rows as plain substrings.
std::string Pixels(int frame, size_t channel, uint32_t width, uint32_t height, uint32_t depth)
{
    std::string bytes(static_cast<size_t>(width) * height * depth, '\0');
    size_t i = 0;
    for (uint32_t r = 0; r < height; ++r) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t b = 0; b < depth; ++b) {
                bytes[i++] = static_cast<char>(PixelByte(frame, channel, r, x, b));
            }
        }
    }
    return bytes;
}

// The fragments of one split of a frame's channel: bands of whole rows.
std::vector<PlannedFragment> SplitFragments(const NoxImageSetSpec& spec, const ImageSetChannel& channel,
                                            const std::string& frame, uint32_t split)
{
    // Divides evenly, as PlanUnits has checked before it gets here.
    const uint32_t splitRows = spec.height / spec.splitCount;
    const auto count = static_cast<uint32_t>(spec.fragmentsPerFrame);
    // Without a given row count the rows are shared out rounding up: 5 rows in 2 fragments give (5
    // + 1) / 2 = 3, so bands of 3 and 2.
    const uint32_t rows = spec.rowsPerFragment > 0 ? spec.rowsPerFragment : (splitRows + count - 1) / count;
    const size_t rowBytes = static_cast<size_t>(spec.width) * channel.depth;
    std::vector<PlannedFragment> fragments;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t first = k * rows;
        // The last fragment takes all remaining rows. With rowsPerFragment 2, 2 fragments and 5
        // rows, the bands are rows 0 to 1 and 2 to 4.
        const uint32_t last = k + 1 == count ? splitRows : std::min(splitRows, first + rows);
        // Happens when there are too many fragments for the rows: 4 rows in 3 fragments make bands
        // of 2, and the third would start at row 4.
        if (first >= last) Fail("a fragment without rows");
        // frame holds the pixels of the whole frame, so the rows of earlier splits are skipped
        // too: split 1 of 5 rows each, first row 3, starts at row 8.
        const size_t offset = (static_cast<size_t>(split) * splitRows + first) * rowBytes;
        fragments.push_back({channel.id, static_cast<int>(k), frame.substr(offset, (last - first) * rowBytes),
                             channel.codec});
    }
    return fragments;
}

// The bytes a data block stores of a fragment.
std::string Stored(const PlannedFragment& fragment)
{
    if (fragment.codec == "NONE") {
        return fragment.bytes;
    }
    const std::wstring codec = Utf8ToUtf16(fragment.codec);
    int64_t bound = 0;
    // A codec for which no bound is available leaves the fragment stored as plain bytes instead of
    // failing.
    if (PAL_GetEncodeBound(codec.c_str(), static_cast<int64_t>(fragment.bytes.size()), &bound) != PAL_RESULT_SUCCESS) {
        return fragment.bytes;
    }
    std::string coded(static_cast<size_t>(bound), '\0');
    int written = 0;
    if (PAL_Encode(codec.c_str(), fragment.bytes.data(), static_cast<int>(fragment.bytes.size()), coded.data(),
                   static_cast<int>(coded.size()), &written) != PAL_RESULT_SUCCESS) {
        Fail("encoding failed");
    }
    // The buffer has the size of the upper bound; the unused tail must not end up in the data
    // block.
    coded.resize(static_cast<size_t>(written));
    return coded;
}

// The stored frames (one per split) each unit holds.
std::vector<std::vector<PlannedFrame>> PlanUnits(const NoxImageSetSpec& spec, const std::vector<std::string>& keys)
{
    // The zero test comes first because the remainder below would divide by zero.
    if (spec.splitCount == 0 || spec.height % spec.splitCount != 0) {
        Fail("splitCount must divide the height");
    }
    // Each split is stored as a frame of its own, so 6 keys with 2 splits count as 12.
    // framesPerUnit is given in these stored frames.
    const size_t stored = keys.size() * spec.splitCount;
    std::vector<int> perUnit = spec.framesPerUnit;
    if (perUnit.empty()) {
        perUnit.push_back(static_cast<int>(stored));
    }
    // The loops below index keys by a counter that runs through all units, so a larger sum would
    // run past the end of keys and a smaller one would drop frames.
    if (std::accumulate(perUnit.begin(), perUnit.end(), 0) != static_cast<int>(stored)) {
        Fail("framesPerUnit does not add up to the stored frame count");
    }
    // Fragment 0 stays behind and the others move on, so a single fragment would leave nothing to
    // carry over.
    if (spec.framesSpanUnits && spec.fragmentsPerFrame < 2) {
        Fail("a frame spans units only with two or more fragments per channel");
    }
    std::vector<std::vector<PlannedFrame>> units(perUnit.size());
    size_t next = 0;
    for (size_t u = 0; u < perUnit.size(); ++u) {
        for (int i = 0; i < perUnit[u]; ++i, ++next) {
            // Splits vary fastest: with 2 splits, stored frame 5 is split 1 of frame 2.
            const int frame = static_cast<int>(next / spec.splitCount);
            const auto split = static_cast<uint32_t>(next % spec.splitCount);
            PlannedFrame planned{SplitKey(keys[static_cast<size_t>(frame)], split, spec.splitCount), {}};
            for (const ImageSetChannel& channel : spec.channels) {
                const std::string pixels = ImageSetFramePixels(spec, frame, channel.id);
                for (PlannedFragment& fragment : SplitFragments(spec, channel, pixels, split)) {
                    planned.fragments.push_back(std::move(fragment));
                }
            }
            units[u].push_back(std::move(planned));
        }
    }
    if (spec.framesSpanUnits) {
        // At each boundary the last frame of a unit is divided. Frames A, B in unit 0 and C in
        // unit 1 become A and fragment 0 of B, then the rest of B and C. The final unit has no
        // successor and keeps its last frame whole.
        for (size_t u = 0; u + 1 < units.size(); ++u) {
            if (units[u].empty()) Fail("a unit without frames cannot continue a frame");
            PlannedFrame& boundary = units[u].back();
            PlannedFrame carried{boundary.key, {}};
            std::vector<PlannedFragment> kept;
            // Applies per channel, since numbers restart with each one: every channel keeps its
            // fragment 0 here.
            for (PlannedFragment& fragment : boundary.fragments) {
                (fragment.number == 0 ? kept : carried.fragments).push_back(std::move(fragment));
            }
            boundary.fragments = std::move(kept);
            // Goes to the front so that the frame continues before the next unit's own frames. Its
            // own last frame stays at the back, where the next pass looks for it.
            units[u + 1].insert(units[u + 1].begin(), std::move(carried));
        }
    }
    return units;
}

// The area model of a spec, as the accessor fills it in write mode. The
// creation date is fixed so that the texts do not depend on the clock.
void FillModel(const NoxImageSetSpec& spec, CNOXXmlGenerator& generator)
{
    generator.SetDeviceType(NOXW_DEVICE_LSM);
    generator.GetGeneral().creationDateTime = kImageSetCreationDateTime;
    CImageInfoData info;
    info.width = static_cast<int32_t>(spec.width);
    info.height = static_cast<int32_t>(spec.height);
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    CChannelMap& channels = *generator.GetChannel(NOX_XML_IMAGE_MAIN);
    for (const ImageSetChannel& channel : spec.channels) {
        // Indexing creates the channel entry on first use.
        channels[channel.id].bitCount = static_cast<int32_t>(channel.bitCount);
        channels[channel.id].depth = static_cast<int32_t>(channel.depth);
        channels[channel.id].compression = Utf8ToUtf16(channel.codec);
        generator.GetLut(channel.id).data = channel.lut;
    }
    for (const ImageSetAxis& axis : spec.axes) {
        CAxisData& record = generator.GetAxis(axis.name);
        record.axisName = axis.name;
        record.maxSize = axis.size;
    }
}

std::string Generated(CNOXXmlGenerator& generator, tagNOXL_SectionType type, const std::string& channelId = "")
{
    std::string text;
    generator.Generate(type, "", channelId, "", text);
    return text;
}

// The reference image's model: its device, channels and size.
void FillReferenceModel(const NoxImageSetSpec& spec, CNOXXmlGenerator& model)
{
    // Any name other than "CAMERA" is treated as LSM.
    model.SetDeviceType(spec.referenceDevice == "CAMERA" ? NOXW_DEVICE_CAMERA : NOXW_DEVICE_LSM);
    CChannelMap& reference = *model.GetChannel(NOX_XML_IMAGE_REFERENCE);
    int order = 0;
    for (const ImageSetChannel& channel : spec.referenceChannels) {
        CChannelData& data = reference[channel.id];
        // Incremented before use, so the first channel has order 1.
        data.order = ++order;
        data.name = channel.id;
        data.depth = static_cast<int32_t>(channel.depth);
        data.bitCount = static_cast<int32_t>(channel.bitCount);
    }
    CImageInfoData size;
    size.width = static_cast<int32_t>(spec.referenceWidth);
    size.height = static_cast<int32_t>(spec.referenceHeight);
    model.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);
}

}  // namespace

// Gives callers the same model that WriteImageSet builds for itself, for example to change it and
// pass it back as spec.model.
void FillImageSetModel(const NoxImageSetSpec& spec, CNOXXmlGenerator& model) { FillModel(spec, model); }

// A negative frame selects the reference image, with its own channel list and size; WriteImageSet
// passes -1 for it. An id that is not in the chosen list throws.
std::string ImageSetFramePixels(const NoxImageSetSpec& spec, int frame, const std::string& channel)
{
    const std::vector<ImageSetChannel>& channels = frame < 0 ? spec.referenceChannels : spec.channels;
    for (size_t c = 0; c < channels.size(); ++c) {
        if (channels[c].id == channel) {
            // The position in the channel list, not the id, enters the pattern, so reordering the
            // channels of a spec changes their bytes.
            return frame < 0 ? Pixels(frame, c, spec.referenceWidth, spec.referenceHeight, channels[c].depth)
                             : Pixels(frame, c, spec.width, spec.height, channels[c].depth);
        }
    }
    Fail("unknown channel " + channel);
    return {};
}

// Makes one item per reference channel of the model, in the order of its channel map. The two
// parts of an item are generated separately, selected by the element name in the last text
// argument.
nox::ReferenceGroup ReferenceInformationGroup(CNOXXmlGenerator& model, const std::string& device)
{
    nox::ReferenceGroup group{device, {}};
    for (const auto& entry : *model.GetChannel(NOX_XML_IMAGE_REFERENCE)) {
        nox::ReferenceItem item;
        model.Generate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "", entry.first, "Channel", item.channelXml);
        model.Generate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "", entry.first, "ImageDefinition",
                       item.imageDefinitionXml);
        group.items.push_back(std::move(item));
    }
    return group;
}

std::string ReferenceInformationBody(CNOXXmlGenerator& model, const std::string& device)
{
    return nox::ReferenceListBody({ReferenceInformationGroup(model, device)});
}

// The product of the axis sizes, so axes of 3 and 2 give 6 frames. Without axes there is one
// frame; an axis of size 0 gives none.
int ImageSetFrameCount(const NoxImageSetSpec& spec)
{
    int count = 1;
    for (const ImageSetAxis& axis : spec.axes) {
        count *= axis.size;
    }
    return count;
}

// Splits the frame number like a mixed-radix number, first axis lowest. With LAMBDA of size 3 and
// TIMELAPSE of size 2, frame 4 has indexes 1 and 1 and the key "l2t2_0_1". The order comes from
// spec.axes alone, so the axes must be listed fastest first.
std::string ImageSetFrameKey(const NoxImageSetSpec& spec, int frame)
{
    // Lambda varies fastest, time slowest; the key lists lambda, Z, time.
    std::vector<int> index(spec.axes.size());
    for (size_t a = 0; a < spec.axes.size(); ++a) {
        index[a] = frame % spec.axes[a].size;
        frame /= spec.axes[a].size;
    }
    std::string key;
    for (size_t a = 0; a < spec.axes.size(); ++a) {
        // By default the width follows the axis size: on a time axis of 12, index 2 becomes "t03".
        const int width = spec.keyDigits > 0 ? spec.keyDigits : Digits(spec.axes[a].size);
        key += KeyLetter(spec.axes[a].name) + Padded(index[a] + 1, width);
    }
    // A frame without axes is still named by its time.
    return (key.empty() ? "t1" : key) + "_0_1";
}

// Returns the image properties text that WriteImageSet stores for the same spec, since both take
// the same model or fill one the same way.
std::string ImageSetXml(const NoxImageSetSpec& spec)
{
    if (spec.model) {
        return Generated(*spec.model, NOXL_SECTION_IMAGE_PROPERTIES);
    }
    CNOXXmlGenerator generator;
    FillModel(spec, generator);
    return Generated(generator, NOXL_SECTION_IMAGE_PROPERTIES);
}

// Generates the text for one frame. Additional data cannot be passed to the generator here, so the
// finished text is parsed, the nodes are added to the document and it is serialized again; without
// such data the first text is returned as it is.
std::string FramePropertiesXml(int32_t device, const std::string& key, const CFrameData& frame,
                               const std::vector<CFrameAdditionalData>& additional)
{
    CNOXXmlGenerator generator;
    generator.SetDeviceType(static_cast<tagNOXW_DeviceType>(device));
    generator.SetFrameData(key, frame);
    std::string text;
    generator.Generate(NOXL_SECTION_FRAME_PROPERTIES, key, "", "", text);
    if (additional.empty()) {
        return text;
    }
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
    for (const CFrameAdditionalData& entry : additional) {
        CNOXXmlGenerator::AddNodeAdditionalData(parser->getDocument(), entry);
    }
    CNOXXmlGenerator::GetXML(*parser, text);
    return text;
}

std::string FrameLocationBody(const std::vector<std::pair<std::string, int32_t>>& frames)
{
    return nox::NameValueListBody(frames);
}

std::string FrameRangeBody(const std::vector<nox::UnitRange>& ranges)
{
    return nox::UnitRangeListBody(ranges);
}

// Plans all units first, so that a bad split or frame distribution throws before any file is
// written, then builds the block lists unit by unit and writes them together at the end.
WrittenImageSet WriteImageSet(const std::filesystem::path& mainUnit, const NoxImageSetSpec& spec)
{
    WrittenImageSet written;
    for (int f = 0; f < ImageSetFrameCount(spec); ++f) {
        written.frameKeys.push_back(ImageSetFrameKey(spec, f));
    }
    const auto units = PlanUnits(spec, written.frameKeys);

    CNOXXmlGenerator own;
    if (!spec.model) {
        FillModel(spec, own);
    }
    // The caller's model is used directly, not copied, so generating works on the object the test
    // holds.
    CNOXXmlGenerator& generator = spec.model ? *spec.model : own;
    std::vector<std::string> lutIds;
    if (spec.model) {
        // A given model decides itself which LUTs exist; they need not match the channels of the
        // spec.
        for (const auto& entry : generator.GetLut()) lutIds.push_back(entry.first);
    } else {
        for (const ImageSetChannel& channel : spec.channels) lutIds.push_back(channel.id);
    }
    std::vector<std::pair<std::string, std::string>> luts;
    for (const std::string& id : lutIds) {
        luts.emplace_back(id, Generated(generator, NOXL_SECTION_LUT, id));
    }
    // Shared by all units: it forms their first metainfo block and is the base of their last one.
    std::vector<NoxSection> metadata = {
        Section(kFileInformationCode, nox::XmlBody(Generated(generator, NOXL_SECTION_FILE_INFORMATION))),
        Section(kImagePropertiesCode, nox::XmlBody(Generated(generator, NOXL_SECTION_IMAGE_PROPERTIES))),
        Section(kLutFileCode, nox::LutListBody(luts)),
    };
    if (!spec.referenceChannels.empty()) {
        // A generator of its own keeps the reference device and channels out of the main model,
        // which is still used by the caller or for other texts.
        CNOXXmlGenerator reference;
        FillReferenceModel(spec, reference);
        metadata.push_back(
            Section(kReferenceInformationCode, ReferenceInformationBody(reference, spec.referenceDevice)));
    }
    for (const auto& [code, body] : spec.extraSections) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by name.
        const auto same = std::find_if(metadata.begin(), metadata.end(),
                                       [code = code](const NoxSection& s) { return s.fileCode == code; });
        // A code that exists already gets the new body in place, so it does not appear twice in
        // the block.
        if (same != metadata.end()) {
            same->body = body;
        } else {
            metadata.push_back(Section(code, body));
        }
    }
    std::stable_sort(metadata.begin(), metadata.end(),
                     [](const NoxSection& a, const NoxSection& b) { return a.fileCode < b.fileCode; });

    // Older units keep the section headers of their version; a version
    // without a known form gets full headers (the reader refuses it).
    nox::SectionHeaderForm form = nox::SectionHeaderFormFor(spec.version.base);
    if (form == nox::SectionHeaderForm::kUndefined) {
        form = nox::SectionHeaderForm::kFull;
    }
    std::vector<NoxUnitSpec> unitSpecs;
    for (size_t u = 0; u < units.size(); ++u) {
        std::vector<NoxBlock> blocks;
        blocks.push_back(MetainfoBlock(metadata, form));
        std::vector<std::pair<std::string, int32_t>> frameLocation;
        std::vector<std::pair<std::string, int32_t>> fragmentLocation;
        std::map<std::string, int32_t> fragmentsPerChannel;
        if (u == 0) {
            // The reference image: one plain fragment per channel.
            for (const ImageSetChannel& channel : spec.referenceChannels) {
                // For device "CAMERA" and channel "ch1" this is "REF_CAMERA0_ch1_0".
                const std::string key = "REF_" + spec.referenceDevice + "0_" + channel.id + "_0";
                const std::string pixels = ImageSetFramePixels(spec, -1, channel.id);
                // Locations are block indexes within the unit, so the size is read before the
                // header block is pushed. The metainfo block is number 0, which makes the first
                // reference fragment number 1.
                fragmentLocation.emplace_back(key, static_cast<int32_t>(blocks.size()));
                blocks.push_back(ImageHeaderBlock(0, static_cast<int32_t>(pixels.size()), key));
                blocks.push_back(ImageDataBlock(pixels));
            }
        }
        for (size_t f = 0; f < units[u].size(); ++f) {
            const PlannedFrame& frame = units[u][f];
            if (f > 0) {
                blocks.push_back(CommitLineBlock());
            }
            // Points at the frame-properties block, after any commit line. With one fragment per
            // frame and no reference image, the first frame is at 1, its header at 2, its data at
            // 3, the commit line at 4 and the second frame at 5.
            frameLocation.emplace_back(frame.key, static_cast<int32_t>(blocks.size()));
            if (spec.framePropertiesBody) {
                blocks.push_back(FramePropertiesBodyBlock(spec.framePropertiesBody(frame.key), form));
            } else {
                blocks.push_back(FramePropertiesBlock("<?xml version=\"1.0\" encoding=\"UTF-8\"?><frameProperties>" +
                                                      frame.key + "</frameProperties>",
                                                      form));
            }
            // Raw bytes written so far per channel, starting at 0 for each stored frame. This also
            // holds for a frame carried over from the previous unit.
            std::map<std::string, int32_t> running;
            for (const PlannedFragment& fragment : frame.fragments) {
                const std::string key = NoxFragmentKey(frame.key, fragment.channel, fragment.number);
                // A fragment named here is still written as blocks; just its entry in the location
                // list is left out.
                if (std::find(spec.unindexedFragments.begin(), spec.unindexedFragments.end(), key) ==
                    spec.unindexedFragments.end()) {
                    fragmentLocation.emplace_back(key, static_cast<int32_t>(blocks.size()));
                }
                const auto size = static_cast<int32_t>(fragment.bytes.size());
                // The header carries the raw size and raw running total, while the data block
                // below may hold fewer or more bytes after encoding.
                blocks.push_back(ImageHeaderBlock(running[fragment.channel], size, key));
                blocks.push_back(ImageDataBlock(Stored(fragment)));
                running[fragment.channel] += size;
            }
        }
        for (const ImageSetChannel& channel : spec.channels) {
            // Taken from the spec, not counted, so a unit holding part of a spanning frame still
            // states the full number.
            fragmentsPerChannel[channel.id] = spec.fragmentsPerFrame;
        }
        blocks.push_back(CommitLineBlock());
        blocks.push_back(ThumbnailBlock(spec.thumbnailBitmap));

        std::vector<nox::UnitRange> ranges;
        // Covers all units up to this one: unit 1 of 3 lists units 0 and 1, and the last unit
        // lists them all. Units without frames are skipped because front and back need an element.
        for (size_t k = 0; k <= u; ++k) {
            if (!units[k].empty()) {
                ranges.push_back({static_cast<int32_t>(k), units[k].front().key, units[k].back().key});
            }
        }
        // A copy, because metadata is needed unchanged for the next unit.
        std::vector<NoxSection> last = metadata;
        last.push_back(Section(kFrameLocationCode, FrameLocationBody(frameLocation)));
        last.push_back(Section(kFragmentLocationCode, nox::NameValueListBody(fragmentLocation)));
        last.push_back(Section(kFragmentsPerChannelCode,
                               nox::NameValueListBody({fragmentsPerChannel.begin(), fragmentsPerChannel.end()})));
        last.push_back(Section(kFramesInUnitCode, FrameRangeBody(ranges)));
        if (!spec.referenceChannels.empty()) {
            std::vector<std::pair<std::string, int32_t>> referenceCounts;
            for (const ImageSetChannel& channel : spec.referenceChannels) {
                // Matches the single fragment per reference channel written in unit 0.
                referenceCounts.emplace_back(channel.id, 1);
            }
            last.push_back(Section(kReferenceFrameLocationCode, FrameLocationBody(frameLocation)));
            last.push_back(Section(kReferenceFragmentsPerChannelCode, nox::NameValueListBody(referenceCounts)));
        }
        // Replaces bodies of sections that are present and ignores other codes, unlike
        // extraSections, which adds them.
        const auto replaceSections = [&last](const std::map<int32_t, std::string>& overrides) {
            for (const auto& [code, body] : overrides) {
                for (NoxSection& section : last) {
                    if (section.fileCode == code) section.body = body;
                }
            }
        };
        // A single unit is first and last at once; it takes the overrides for the last unit alone.
        if (u == 0 && units.size() > 1) {
            replaceSections(spec.firstUnitSectionOverrides);
        }
        if (u + 1 == units.size()) {
            // Kept as computed, so the result reports the real ranges even when the stored section
            // is overridden or omitted below.
            written.ranges = ranges;
            replaceSections(spec.lastUnitSectionOverrides);
            // Runs after the overrides, so a code named in both is missing from the block.
            for (const int32_t code : spec.lastUnitSectionsOmitted) {
                last.erase(std::remove_if(last.begin(), last.end(),
                                          [code](const NoxSection& s) { return s.fileCode == code; }),
                           last.end());
            }
        }
        // Sorting again is necessary: a reference section with code 10 from metadata stands before
        // the code 6 section appended above.
        std::stable_sort(last.begin(), last.end(),
                         [](const NoxSection& a, const NoxSection& b) { return a.fileCode < b.fileCode; });
        blocks.push_back(MetainfoBlock(last, form));
        // Has to be copied before blocks is moved into the unit spec.
        written.lastMetainfoBody.push_back(blocks.back().body);

        NoxUnitSpec unit;
        unit.version = spec.version;
        unit.blocks = std::move(blocks);
        unit.complete = std::find(spec.incompleteUnits.begin(), spec.incompleteUnits.end(), static_cast<int>(u)) ==
                        spec.incompleteUnits.end();
        unitSpecs.push_back(std::move(unit));
    }
    written.layouts = WriteSet(mainUnit, unitSpecs);
    for (size_t u = 0; u < units.size(); ++u) {
        // Repeats the naming WriteSet uses, so units[u] is the path of layouts[u].
        written.units.push_back(u == 0 ? mainUnit : NoxFurtherUnitPath(mainUnit, static_cast<unsigned>(u)));
    }
    return written;
}

}  // namespace vordal::test
