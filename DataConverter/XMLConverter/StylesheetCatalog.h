#pragma once
// Where the conversion stylesheets of the "XML" converter come from: the
// stylesheets embedded in the core library, and the folder named in
// XMLDataConverter.ini beside it, whose files override embedded ones of the
// same name and may add further steps.
#include <string>
#include <vector>

namespace vordal::cvt {

// Candidate names for a section: embedded names containing the section name
// (table order), then files of the configured folders starting with it (name
// order). A configured folder without such a file ends the listing.
std::vector<std::wstring> ConversionStylesheetNames(const wchar_t* dataName);

}  // namespace vordal::cvt
