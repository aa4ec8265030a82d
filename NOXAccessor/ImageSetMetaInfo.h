#pragma once
// In-memory model of the sections of one image-set metainfo block, from
// which the block body is assembled before the writer stores it.
#include <cstdint>
#include <map>
#include <memory>

#include "CommonDefinitions/common.h"

// One section: its type, the two version records of its section header and
// its body. Copies share the body.
class CSectionInfo {
public:
    // Takes over body, a buffer made with new[].
    void SetSectionInfo(int type, const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second,
                        unsigned char* body, int size);
    unsigned char* GetSectionBody() const { return m_body.get(); }
    int GetBufferSize() const { return m_size; }
    int GetSetionType() const { return m_type; }
    // Copies the version records out; a null destination is skipped.
    void GetVersion(CMN_VERSION_INFO* first, CMN_VERSION_INFO* second) const;
    // Drops the present body and takes over body (made with new[]).
    void UpdateSectionData(unsigned char* body, int size);
    void ReleaseSection();
    void SetUpdateStatus(bool updated) { m_updated = updated; }
    bool IsDataUpdated() const { return m_updated; }

private:
    void TakeBody(unsigned char* body, int size);

    int m_type = -1;
    CMN_VERSION_INFO m_first{};
    CMN_VERSION_INFO m_second{};
    std::shared_ptr<unsigned char[]> m_body;
    int m_size = 0;
    bool m_updated = false;
};

// The sections of one image set, keyed by section type (0 to 13).
class CImageSetMetaInfo {
public:
    CImageSetMetaInfo() = default;
    ~CImageSetMetaInfo();
    CImageSetMetaInfo(const CImageSetMetaInfo&) = delete;
    CImageSetMetaInfo& operator=(const CImageSetMetaInfo&) = delete;

    // Adds a section and takes over body (made with new[]). A type already
    // present keeps its section; the new body is then freed.
    void SetSectionInfo(int type, const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second,
                        unsigned char* body, int size);
    // Body of a type, or null when absent.
    unsigned char* GetSectionBody(int type) const;
    // Body size of a type, or -1 when absent.
    int GetSectionSize(int type) const;
    // Replaces the body of a present type (taking over body, made with new[])
    // and marks the section updated. An absent type is an internal assertion;
    // body is freed then too.
    void UpdateSectionData(int type, unsigned char* body, int size);
    // Whether the section of a type was replaced since it was added (false
    // when absent): an edit that reads must see it.
    bool IsSectionUpdated(int type) const;

    // A 36-byte section header: int32 fileType, the four parts of first, the
    // four parts of second.
    static std::unique_ptr<unsigned char[]> GetHeaderData(int fileType, const CMN_VERSION_INFO& first,
                                                          const CMN_VERSION_INFO& second);
    // Sum over the sections of header size + body size.
    int64_t GetBlockSize() const;
    // Assembles the block body: the sections in ascending type, each a header
    // and its body. The buffer stays owned by the model and is valid until the
    // next GetBlockBody or the model's end.
    unsigned char* GetBlockBody();

    // Adds the empty image-annotation and overlay-item sections.
    void CreateDummyAnnotattionData();
    void CreateDummyOverlayItemData();

private:
    std::map<int, CSectionInfo> m_sections;
    std::unique_ptr<unsigned char[]> m_blockBody;
};
