#include "CommonImageAccess/Document/XmlImageDoc.h"

#include <cerrno>

#include "CommonUtil/Logging.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

CXmlImageDoc::CXmlImageDoc(CommonUtil::String /*fileName*/,
                           const std::vector<std::wstring>& /*expectedFileExtensions*/, bool /*isFileBigEndian*/,
                           bool /*strictMode*/)
{
}

// The parser frees its document. The core library does not export its
// parser release; the parser's destructor is virtual, so it is deleted here.
CXmlImageDoc::~CXmlImageDoc() { delete Parser; }

bool CXmlImageDoc::ReadFileMetadata()
{
    const std::wstring xml = GetXmlMetadataString();
    if (xml.empty()) {
        return false;
    }
    VLOG("TODO: validate against xsd file");
    VORDAL_ASSERT(Parser == nullptr);  // read once per unit
    XmlParser* parser = nullptr;
    try {
        Metadata = XmlDocument(xml, &parser);
    } catch (...) {
        // Parse errors of the file's text, and anything else the parser
        // throws, make the metadata unreadable rather than the call fail.
        delete parser;
        Metadata = nullptr;
        errno = ENOEXEC;
        return false;
    }
    Parser = parser;
    return true;
}
