#pragma once
// Scope owners of the Nox reader's handles the accessor takes for one call.
#include <memory>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXLoader/NOXLoader.h"

struct SectionReleaser {
    void operator()(tagNOXL_SECTION* section) const { NOXL_ReleaseSection(section); }
};
using SectionPtr = std::unique_ptr<tagNOXL_SECTION, SectionReleaser>;

// A reader opened for one call and closed at the end of its scope; results
// come as accessor results.
class ScopedReader {
public:
    ScopedReader() = default;
    ~ScopedReader()
    {
        if (reader_ != nullptr) {
            NOXL_Close(reader_);
        }
    }
    ScopedReader(const ScopedReader&) = delete;
    ScopedReader& operator=(const ScopedReader&) = delete;

    // Opens the set with no flags and the default versions.
    AC_Result Open(const wchar_t* path, bool checkComplete = true)
    {
        return NOXL_ResultToAC_Result(NOXL_Open2(path, 0, nullptr, nullptr, 0, &reader_, checkComplete));
    }
    tagNOX_FILE_INFO* Get() const { return reader_; }
    // Closes now and reports the result.
    AC_Result Close()
    {
        const NOXL_Result result = NOXL_Close(reader_);
        reader_ = nullptr;
        return NOXL_ResultToAC_Result(result);
    }

private:
    tagNOX_FILE_INFO* reader_ = nullptr;
};

struct BlockReleaser {
    void operator()(tagNOXL_BLOCK* block) const { NOXL_ReleaseBlock(block); }
};
using BlockPtr = std::unique_ptr<tagNOXL_BLOCK, BlockReleaser>;

// The final image-set metainfo block of a unit, or the mapped reader result.
inline AC_Result GetUnitMetaInfoBlock(tagNOX_FILE_INFO* reader, int unit, BlockPtr& block)
{
    tagNOXL_BLOCK* raw = nullptr;
    const NOXL_Result result = NOXL_GetImageSetMetaInfoBlock(reader, unit, &raw);
    block.reset(raw);
    return NOXL_ResultToAC_Result(result);
}
