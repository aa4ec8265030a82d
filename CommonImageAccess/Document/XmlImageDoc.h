#pragma once
// Mixed into a file unit whose metadata is an XML text: the text is parsed
// into a DOM that the format's readers walk.
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "CommonUtil/PluginOnly/BinaryFileReader.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

class CXmlImageDoc {
public:
    virtual ~CXmlImageDoc();
    CXmlImageDoc(const CXmlImageDoc&) = delete;
    CXmlImageDoc& operator=(const CXmlImageDoc&) = delete;

    // Parses GetXmlMetadataString(). False for an empty text (errno as it
    // was) and for a text that cannot be parsed (errno ENOEXEC); Metadata
    // stays null in both cases.
    virtual bool ReadFileMetadata();
    // The file's XML metadata; empty when it has none.
    virtual std::wstring GetXmlMetadataString() = 0;

    std::wstring FileFormatVersion() { return std::wstring(); }
    const wchar_t* CreatorHardwareName() { return L""; }

    // Image elements the format's reader found; they belong to the DOM.
    std::vector<xercesc::DOMElement*> _imageTags;
    // Owned by Parser.
    xercesc::DOMDocument* Metadata = nullptr;
    xercesc::XercesDOMParser* Parser = nullptr;

protected:
    // The arguments are those of the file unit it is mixed into; unused.
    CXmlImageDoc(CommonUtil::String fileName, const std::vector<std::wstring>& expectedFileExtensions,
                 bool isFileBigEndian, bool strictMode);
};
