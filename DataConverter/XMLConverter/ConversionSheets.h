#pragma once
// The compiled conversion stylesheets: each embedded stylesheet is compiled
// on its first use and each stylesheet file when first seen or changed, and
// kept until CVT_Terminate. Compilation is serialised; a compiled sheet is
// shared by any number of transformations at once.
#include <memory>
#include <string>

#include "DataConverter/FileStamp.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace vordal::cvt {

struct ConversionSheet {
    std::shared_ptr<XalanTransformer> owner;  // frees the compiled form
    const XalanCompiledStylesheet* compiled = nullptr;
    FileStamp stamp;   // of a file read from disk
    std::string text;  // compared with a file's text while its stamp is unsettled
};
using SheetPtr = std::shared_ptr<const ConversionSheet>;

enum class SheetStatus {
    Ready,
    NotEmbedded,  // no embedded stylesheet of the name
    Unreadable,   // the file exists but cannot be read
    Broken,       // the text does not compile
};

SheetStatus EmbeddedSheet(const std::wstring& name, SheetPtr& sheet);
// The file at path, whose stamp was just taken.
SheetStatus FileSheet(const std::wstring& path, const FileStamp& stamp, SheetPtr& sheet);

// Frees every compiled sheet; no transformation may be running.
void ForgetConversionSheets();

}  // namespace vordal::cvt
