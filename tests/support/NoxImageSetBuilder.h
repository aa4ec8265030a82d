#pragma once
// Whole Nox image sets for accessor tests: the frames of an image with its
// channels and axes, spread over units 0..n, each unit closed by a metainfo
// block whose key sections (frame location, fragment location, fragments per
// channel, frames contained in file unit, reference frame location and
// reference fragments per channel) are laid out as the accessor reads them.
// The file information, image properties and LUT sections are the texts
// the metadata generator makes of the spec (ImageSetXml), or of a model the
// caller filled; further sections (annotation, overlay items, reference
// information, reference LUT, ...) are bodies the caller gives by file code.
//
// Functions throw std::runtime_error when they cannot do what was asked.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/NoxGenerator.h"

class CNOXXmlGenerator;
struct CFrameAdditionalData;
struct CFrameData;

namespace vordal::test {

struct ImageSetChannel {
    std::string id;
    uint32_t bitCount = 8;
    std::string lut = "0,0,0;255,255,255";  // LUT table text
    uint32_t depth = 1;          // bytes per pixel
    // Data codec of the fragments; one the library does not have is named in
    // the metadata while the fragments are stored plain.
    std::string codec = "NONE";
};

struct ImageSetAxis {
    std::string name;  // "LAMBDA", "ZSTACK" or "TIMELAPSE"
    int size = 1;
};

struct NoxImageSetSpec {
    std::vector<ImageSetChannel> channels = {{"CH1"}, {"CH2"}};
    // Reference image: sections 9, 11 and 12 when any channel is given. Its
    // frame "REF_<device>0" holds one plain fragment per channel (key
    // "REF_<device>0_<id>_0"); device "LSM" or "CAMERA".
    std::vector<ImageSetChannel> referenceChannels;
    std::string referenceDevice = "LSM";
    uint32_t referenceWidth = 6;
    uint32_t referenceHeight = 3;
    // Axes in key order lambda, Z, time; an axis absent here has no key part.
    std::vector<ImageSetAxis> axes = {{"TIMELAPSE", 3}};
    // Digits of each key part; 0: as many as the axis size needs.
    int keyDigits = 0;
    uint32_t width = 4;
    uint32_t height = 2;
    int fragmentsPerFrame = 2;  // per channel and split
    // Splits of every frame: bands of height / splitCount rows (which must
    // divide), each stored as its own frame key "_m_N" with
    // fragmentsPerFrame fragments. Fragments of a split hold rowsPerFragment
    // rows (0: as few as still fit the split in fragmentsPerFrame), the last
    // one the rest.
    uint32_t splitCount = 1;
    uint32_t rowsPerFragment = 0;
    // Stored frames (one per split) of each unit in frame order; empty: all
    // in unit 0. A frame whose splits fall in two units spans them.
    std::vector<int> framesPerUnit;
    // The last frame of every unit but the last continues in the next unit:
    // its first fragment stays, the others move on.
    bool framesSpanUnits = false;
    CMN_VERSION_INFO version = nox::kNewFileVersion;
    // Units written without their final index (an interrupted write).
    std::vector<int> incompleteUnits;
    // Key-section bodies replaced in the last unit's final metainfo block,
    // by file code (e.g. damaged bytes).
    std::map<int32_t, std::string> lastUnitSectionOverrides;
    // The same for unit 0's final metainfo block when there are more units.
    std::map<int32_t, std::string> firstUnitSectionOverrides;
    // Fragment keys left out of the fragment-location sections (their
    // blocks are still written): frames that were not fully acquired.
    std::vector<std::string> unindexedFragments;
    // File codes left out of the last unit's final metainfo block.
    std::vector<int32_t> lastUnitSectionsOmitted;
    // A model the caller filled: the file information, image properties and
    // LUT sections are generated from it instead of from channels, axes,
    // width and height (which still lay out the frames; keep them in step).
    // The LUT section gets one entry per id of the model's main LUT map.
    std::shared_ptr<CNOXXmlGenerator> model;
    // Further sections of every metainfo block: whole bodies (framing
    // included) by file code; a code the builder writes itself is replaced.
    std::map<int32_t, std::string> extraSections;
    // The frame-properties section body (prefix included) of each stored
    // frame key; unset: a placeholder document naming the key.
    std::function<std::string(const std::string& frameKey)> framePropertiesBody;
    // Thumbnail bitmap of every unit; empty: the blank default.
    std::string thumbnailBitmap;
};

// File codes (section type + 1) of the sections callers add most often.
inline constexpr int32_t kAnnotationFileCode = 3;
inline constexpr int32_t kOverlayItemFileCode = 4;
inline constexpr int32_t kLutFileCode = 5;
inline constexpr int32_t kReferenceInformationFileCode = 10;
inline constexpr int32_t kReferenceLutFileCode = 11;

// The laser-scanning area model of a spec's channels, axes and size, for a
// caller that starts from it and fills in more (spec.model).
void FillImageSetModel(const NoxImageSetSpec& spec, CNOXXmlGenerator& model);

// The image-properties XML (section 1) of a spec, generated from a
// laser-scanning area model (channels, axes, size) or from spec.model.
std::string ImageSetXml(const NoxImageSetSpec& spec);

// The frame-properties text the generator writes for a frame key on a
// laser-scanning or camera device (tagNOXW_DeviceType): the frame record,
// then each additional-data entry appended with AddNodeAdditionalData.
std::string FramePropertiesXml(int32_t device, const std::string& key, const CFrameData& frame,
                               const std::vector<CFrameAdditionalData>& additional);

// Frame key of frame number f (in frame order: lambda fastest, then Z, then
// time) with the split "_0_1"; "t1_0_1" without axes.
std::string ImageSetFrameKey(const NoxImageSetSpec& spec, int frame);
int ImageSetFrameCount(const NoxImageSetSpec& spec);

// The plain pixels of a whole frame (frame number in frame order) of a
// channel, rows top to bottom, as the builder stores them; a reference
// channel (by its id in referenceChannels) with frame -1.
std::string ImageSetFramePixels(const NoxImageSetSpec& spec, int frame, const std::string& channel);

// A device entry of a reference-information section: device and, per
// reference channel of the model, its channel and image-definition XML.
nox::ReferenceGroup ReferenceInformationGroup(CNOXXmlGenerator& model, const std::string& device);
// A reference-information section body of that one device entry.
std::string ReferenceInformationBody(CNOXXmlGenerator& model, const std::string& device);

// Bodies of the key sections.
std::string FrameLocationBody(const std::vector<std::pair<std::string, int32_t>>& frames);
std::string FrameRangeBody(const std::vector<nox::UnitRange>& ranges);

struct WrittenImageSet {
    std::vector<std::filesystem::path> units;
    std::vector<NoxUnitLayout> layouts;
    std::vector<std::string> frameKeys;         // in frame order
    std::vector<nox::UnitRange> ranges;         // as the last unit lists them
    std::vector<std::string> lastMetainfoBody;  // per unit: its final metainfo block body
};

WrittenImageSet WriteImageSet(const std::filesystem::path& mainUnit, const NoxImageSetSpec& spec);

}  // namespace vordal::test
