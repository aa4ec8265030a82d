#pragma once
// Opening written containers in the tests, and reaching into the tree.
#include <cerrno>
#include <memory>
#include <string>

#include "ZygContainerWriter.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygImgDoc.h"
#include "tests/support/TempDir.h"

namespace vordal::zygtest {

struct OpenResult {
    std::unique_ptr<CZygImgDoc> doc;
    int error = 0;
    // The open ended through an internal error (the constructor threw).
    bool internalError = false;

    CZygDataFieldForVolume& Root() { return static_cast<CZygDataFieldForVolume&>(*doc->MetaData().DbgNode()); }
};

inline OpenResult OpenFile(const std::filesystem::path& file, bool strictMode = true)
{
    OpenResult result;
    try {
        CImgDoc* doc = NewImgDoc(file.wstring().c_str(), strictMode);
        result.error = errno;
        result.doc.reset(static_cast<CZygImgDoc*>(doc));
    } catch (const char*) {
        result.internalError = true;
    }
    return result;
}

// Writes the bytes as "c.zyg" in the folder and opens them.
inline OpenResult OpenBytes(const vordal::test::TempDir& dir, const Bytes& bytes, bool strictMode = true)
{
    const auto file = dir / "c.zyg";
    vordal::test::WriteFile(file, bytes);
    return OpenFile(file, strictMode);
}

template <typename Node>
Node& ChildAs(CZygDataFieldForVolume& volume, size_t index)
{
    return dynamic_cast<Node&>(*volume.Children().at(index));
}

}  // namespace vordal::zygtest
