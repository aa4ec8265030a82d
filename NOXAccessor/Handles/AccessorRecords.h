#pragma once
// The records behind the handles the built-in accessor hands out. Each is
// made with new by the entry point that hands it out, recorded in its
// registry (Registries.h) and deleted by the matching release or close.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/ParsedSections.h"
#include "NOXAccessor/Saving/FileIdentity.h"
#include "NOXAccessor/Writing/BlockSizes.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXLoader/NOXLoader.h"

class CImageSetMetaInfo;
class CWexoProperties;
class CWexoStage;
class CWexoGroup;
class CWexoAreaInfo;
class CWexoAreaId;
namespace vordal::nox {
class WriterLock;
}
namespace vordal::pyramid {
class CompressionParam;
}
namespace vordal::nox {
class HeldCompanion;
}
struct tagNOXFileHandle;
struct NoxSharedSource;

// What a file record is.
enum NoxFileKind : uint32_t {
    NOX_FILE_KIND_NONE = 0,
    NOX_FILE_KIND_NOX = 1,
    NOX_FILE_KIND_TAV2INFO = 2,
    NOX_FILE_KIND_PNOX = 3,
};

// Bit of ndata_mode: pixel data go to, or come from, the pyramid companion.
constexpr uint32_t kDataModePyramidCompanion = 1;

// Digit widths (or, used as a position, indexes) of the lambda, Z and time
// parts of a frame key, and which parts are present.
struct tagFRAME_INDEX {
    int32_t nlambda = 0;
    int32_t nz = 0;
    int32_t nt = 0;
    bool blambda = false;
    bool bz = false;
    bool bt = false;
};

// The two numbers that end a frame key ("_A_B").
struct tagFRAME_SPLIT {
    uint32_t nsplit1 = 0;
    uint32_t nsplit2 = 0;
};

struct tagAXIS_DEF {
    uint32_t nlambda = 0;
    uint32_t nz = 0;
    uint32_t nt = 0;
    uint32_t naxis_count = 0;
    bool bdefined = false;
    // Position (time, Z, lambda) the next-image walk last handed out; another
    // position passed in restarts the walk there.
    int32_t nposition_t = 0;
    int32_t nposition_z = 0;
    int32_t nposition_lambda = 0;
};

// A frame position in frame order: time first, then Z, then lambda.
class CTzlIdx {
public:
    CTzlIdx() = default;  // components left unset
    CTzlIdx(int32_t t, int32_t z, int32_t lambda) : m_t(t), m_z(z), m_lambda(lambda) {}

    bool IsGreaterThan(const CTzlIdx& other) const;
    bool IsEqualTo(const CTzlIdx& other) const;
    bool IsGreaterThanOrEqualTo(const CTzlIdx& other) const;

    int32_t m_t;
    int32_t m_z;
    int32_t m_lambda;
};

// Use count and folder of an unpacked archive, and whether the accessor
// wrote into the folder since it was unpacked or last repacked.
struct tempFolderInstance {
    uint32_t ncount = 0;
    std::wstring strfolder;
    bool bwritten = false;

    void incrementInstance() { ++ncount; }
    // Never below 0: a close retried after a partial failure counts once.
    void decreaseInstance()
    {
        if (ncount > 0) {
            --ncount;
        }
    }
    uint32_t getCount() const { return ncount; }
};

struct tagFILE_HANDLE {
    std::wstring strfile_path;
    uint32_t ngroup_count = 0;
    uint32_t nwexo_group_count = 0;
    CWexoProperties* pwexo_properties = nullptr;  // owned
    CWexoStage* pwexo_stage = nullptr;            // owned by the model
    void* pfile_info = nullptr;                   // Nox: tagNOX_FILE_INFO*; Tav2info write: its document
    tagNOXL_BLOCK* pfirst_block = nullptr;
    uint32_t nfile_kind = NOX_FILE_KIND_NONE;
    std::wstring strfolder;
    char* pimage_properties_xml = nullptr;  // 4 bytes into an array allocation
    bool bmulti_area = false;
    bool bread_write = false;
    int32_t nopen_mode = 0;
    std::map<std::wstring, std::wstring> map_members;
    FILE* parchive_stream = nullptr;
    int32_t nclose_mode = 0;
    CImageSetMetaInfo* pimage_set_meta_info = nullptr;  // owned
    tagNOXL_BLOCK* pmeta_info_block = nullptr;
    unsigned char* pthumbnail = nullptr;  // owned array
    uint32_t nthumbnail_size = 0;
    std::vector<std::wstring> vfiles_to_pack;
    // Multi-area read handle: the archives among its area files whose
    // temporary folders it holds a use of, given back at close.
    std::vector<std::wstring> vunpacked_archives;
    uint32_t ndata_mode = 0;
    unsigned char* pmacro_image = nullptr;  // owned array
    uint32_t nmacro_image_size = 0;
    // Write handle in pyramid mode: the companion being built under a
    // temporary name, renamed over "<name>.nox.hdf5" when the area is
    // finished; empty before the first body and after the rename.
    std::wstring strcompanion_in_progress;
    // Pyramid mode: the companion the handle keeps open (HeldCompanion.h);
    // set and read only under the HDF5 lock, also by calls that only read.
    mutable std::shared_ptr<vordal::nox::HeldCompanion> held_companion;
    // Set once pixels the handle accepted could not be stored (a failed
    // store or close of its companion), by whichever call let go of it.
    mutable bool bcompanion_lost = false;
    // Owner of the reader, first block, image-properties text, metainfo and
    // metainfo block once the file is published; the fields above are its
    // views (SharedSource.h).
    std::shared_ptr<NoxSharedSource> shared_source;
    // Write handle: an area began writing its unit, so the old file set is
    // replaced by that unit rather than removed at close.
    bool bwriting_began = false;
    // Nox write handle: its one group was added.
    bool bgroup_added = false;
    // Writers of one set exclude each other: held from a write open, or
    // from a read-write session's first rewritten frame or its save, to
    // the close.
    std::shared_ptr<vordal::nox::WriterLock> writer_lock;
    // The file the handle opened; a read-write save goes only into it.
    vordal::nox::FileIdentity opened_identity;
    // strfile_path with its links resolved at the open (Saving/SetLocation.h):
    // records, temporary files and renames act on the real file in its real
    // folder, so a save through a link keeps the link.
    std::wstring strreal_path;

    tagNOX_FILE_INFO* Reader() const { return static_cast<tagNOX_FILE_INFO*>(pfile_info); }
    // The path every change of the set uses.
    const std::wstring& SetPath() const { return strreal_path.empty() ? strfile_path : strreal_path; }
};

struct tagGROUP_HANDLE {
    int32_t ngroup_index = 0;
    uint32_t narea_count = 0;
    uint32_t nlevel_count = 0;
    tagFILE_HANDLE* pfile_handle = nullptr;
    tagFILE_HANDLE* pmember_file_handle = nullptr;  // owned
    CWexoGroup* pwexo_group = nullptr;
    CWexoAreaInfo* pwexo_area_info = nullptr;
    void* pwexo_group_element = nullptr;
    double doverlap_ratio = 0;
    uint32_t narea_left = 0;
    uint32_t narea_top = 0;
    uint32_t nx_areas = 0;
    uint32_t ny_areas = 0;
    vordal::pyramid::CompressionParam* pcompression_param = nullptr;  // owned, freed by the group release
};

struct tagAREA_HANDLE;

// One resolution level of a group, handed out in place of an area handle.
struct tagAREA_HANDLE_LINKER {
    tagGROUP_HANDLE* pgroup_handle = nullptr;
    tagAREA_HANDLE* parea_handle = nullptr;
    uint32_t nlevel = 0;
    CMN_RECT level_rect{};
};

// Edited image-definition values; -1 until edited.
struct tagIMAGE_DEFINITION_EDIT {
    int32_t nwidth = -1;
    int32_t nheight = -1;
    int32_t ndepth = -1;
    int32_t nbit_count = -1;
};

// Image definition of one channel.
struct tagCHANNEL_IMAGE_DEFINITION {
    int32_t nwidth = 0;
    int32_t nheight = 0;
    int32_t ndepth = 0;
    int32_t nbit_count = 0;
};

struct tagAREA_HANDLE {
    tagGROUP_HANDLE* pgroup_handle = nullptr;
    std::wstring strarea_image;
    std::wstring strtemp_file_path;
    CWexoAreaId* pwexo_area_id = nullptr;
    uint32_t narea_index = 0;
    tagNOX_FILE_INFO* pfile_info = nullptr;
    tagNOXFileHandle* pwriter = nullptr;
    NOXL_UNIT_HEADER_INFO unit_header{};
    tagNOXL_BLOCK* pfirst_block = nullptr;
    char* pimage_properties_xml = nullptr;
    std::map<std::wstring, int32_t> map_fragment_block;
    std::map<std::wstring, int32_t> map_fragment_location;
    std::map<std::wstring, int32_t> map_channel_fragment_index;
    std::map<std::wstring, int32_t> map_ref_channel_fragment_index;
    std::map<std::wstring, int32_t> map_fragment_per_channel;
    std::map<std::wstring, int32_t> map_ref_fragment_per_channel;
    std::map<int32_t, std::wstring> map_unit_frame_range;
    std::map<std::wstring, int32_t> map_frame_properties;
    // Frame key to the block holding its frame properties, per file unit;
    // each unit's location section is read once.
    std::map<int32_t, std::map<std::wstring, int32_t>> map_unit_frame_location;
    std::map<std::wstring, int32_t> map_ref_frame_location;
    tagFRAME_INDEX frame_index;
    tagFRAME_INDEX update_frame_index;
    tagFRAME_SPLIT frame_split;
    int32_t ncurrent_unit = 0;
    tagAXIS_DEF next_image_axis;
    tagAXIS_DEF axis_details;
    bool bframe_spans_units = false;
    std::map<std::wstring, tagNOXL_BLOCK*> map_blocks;
    std::map<std::wstring, tagNOXL_BLOCK*> map_ref_blocks;
    std::vector<std::wstring> vnext_channels;
    int32_t nnext_channel = 0;
    std::map<std::wstring, int32_t> map_frame_unit;
    AC_VALUE* pimage_size = nullptr;      // owned array (new[])
    AC_VALUE* pref_image_size = nullptr;  // owned array (new[])
    std::map<std::wstring, int32_t> map_channel_depth;
    std::map<std::wstring, int32_t> map_ref_channel_depth;
    CImageSetMetaInfo* pimage_set_meta_info = nullptr;  // owned
    tagNOXL_BLOCK* pmeta_info_block = nullptr;
    bool bproperty_added = false;
    tagIMAGE_DEFINITION_EDIT image_definition;
    std::map<std::wstring, tagCHANNEL_IMAGE_DEFINITION> map_image_definition;
    std::map<std::wstring, tagCHANNEL_IMAGE_DEFINITION> map_ref_image_definition;
    BlockSizes vblock_sizes;
    CNOXXmlGenerator xml_generator;  // the area's metadata model
    std::wstring strfirst_frame_key;
    std::wstring strlast_frame_key;
    bool baxis_update = false;
    bool brestructure_channels = false;
    AC_HPROPERTY pproperty_handle = nullptr;
    // Region id to type; on a read-write area read once, when an edit
    // first needs it (ImagingRegionTypesOf).
    std::map<std::wstring, std::wstring> map_imaging_roi_type;
    std::once_flag region_types_read;
    // A read-write area reads its model's device kind and axes once, when
    // an edit or rewrite first needs them (EditModel), not at open.
    std::once_flag edit_model_read;
    std::map<std::wstring, std::string> map_lut_cache;  // channel id as asked to its LUT text
    // Device kind of the area's reference image: -1 unknown, 0 laser scanning, 1 camera.
    int32_t nref_lsm_or_camera = -1;
    // Shared with the file: see tagFILE_HANDLE::shared_source.
    std::shared_ptr<NoxSharedSource> shared_source;
    // Unit being written: location key -> block number of the frame's
    // frame-properties block.
    std::map<std::wstring, int32_t> map_frame_location;
    // Owner of pimage_set_meta_info while the area builds its own (write mode).
    std::shared_ptr<CImageSetMetaInfo> written_meta_info;
    // The unit is complete and waits to replace its target (a failed rename
    // is retried by the next release).
    bool bunit_finished = false;
    // A replacement of the set moved the unit in and stopped at a later
    // step: the next release finishes it rather than looking for the unit.
    bool bunit_moved_in = false;
    // Section texts the area's rules ran over, parsed (found by their text).
    ParsedSectionCache parsed_sections;
};

struct tagIMAGE_HANDLE {
    tagIMAGE_HANDLE() = default;
    explicit tagIMAGE_HANDLE(tagAREA_HANDLE* area) : parea_handle(area) {}

    tagAREA_HANDLE* parea_handle = nullptr;  // set by the creator
    std::vector<tagNOXL_BLOCK*> vdata_blocks;
    std::vector<tagNOXL_BLOCK*> vheader_blocks;
    tagNOXL_BLOCK* pcurrent_block = nullptr;
    AC_AXIS_INFO* paxis_info = nullptr;  // owned array
    int32_t naxis_count = 0;
    int32_t nfragment_count = 0;
    std::wstring strchannel_id;
    std::wstring strframe_key;
    std::wstring strlocation_key;
    int32_t nprevious_unit = 0;
    int32_t nfile_unit = 0;
    int32_t nwritten_fragments = 0;
    int32_t nwritten_bytes = 0;
    std::map<int32_t, std::vector<AC_VALUE>> map_roi_data;
    // The frame-properties document, parsed on the first frame-property
    // request; later reads and the frame edits work on it.
    XmlGeneratorParser pdom_parser;
    int32_t nlevel = 0;
};

// The property handle record tagAREA_PROPERTY_HANDLE and its registry are in
// NOXAccessor/Properties/AreaPropertyHandle.h.
