#pragma once
// One file the image model reads: a binary reader that knows its document,
// its unit ID and whether damage in it is fatal. The document itself is
// unit 0 of itself (no parent); further units (tile files) register with
// their document once their header and metadata have been read.
#include <cstdint>
#include <string>
#include <vector>

#include "CommonUtil/PluginOnly/BinaryFileReader.h"

class CImgDoc;

class CImgDocFileUnit : public CommonUtil::CBinaryFileReader {
public:
    ~CImgDocFileUnit() override = default;

    // True: damage found in the file makes opening fail; false: the
    // format's readers skip what they cannot read.
    bool StrictMode() const { return _StrictMode; }
    // The document the unit belongs to; asking the document itself is an
    // assertion.
    CImgDoc& ParentImgDoc();
    uint32_t ID() const { return _ID; }

protected:
    // Opens the file and checks its extension (exact, case-sensitive, in
    // list order). errno tells the outcome: the open's errno, or EINVAL for
    // a name without "." or with another extension. A parent that already
    // holds this ID or file name is an assertion.
    CImgDocFileUnit(CommonUtil::String fileName, uint32_t id, const std::vector<std::wstring>& expectedFileExtensions,
                    bool isFileBigEndian, bool strictMode, CImgDoc* parentImgDoc);

    // The last step of the most-derived constructor, called while errno is
    // 0: reads header and metadata and registers the unit with its parent.
    // Returns errno (0 on success); a failed read must have set it.
    int ContinueCtor();

    // Each reads its part of the file: true, or false with errno set.
    virtual bool ReadFileHeader() = 0;
    virtual bool ReadFileMetaData() = 0;

private:
    bool HasExpectedExtension(const std::vector<std::wstring>& expectedFileExtensions) const;

    bool _StrictMode;
    CImgDoc* _ParentImgDoc;
    uint32_t _ID;
};
