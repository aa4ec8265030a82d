#pragma once
// Asking property sets as a host does and reading a whole set as one line
// of text, so that tables of cases state what a set holds.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"

namespace ciatest {

// Parameters as a host passes them: each value a wide text; a missing key
// or value stays null.
class HostParams {
public:
    using Entry = std::pair<std::optional<std::wstring>, std::optional<std::wstring>>;
    using Entries = std::vector<Entry>;
    HostParams(const Entries& entries = {});
    HostParams(const HostParams&) = delete;
    HostParams& operator=(const HostParams&) = delete;
    // Null for a list without entries: the host passes none.
    const AC_PARAM* get() const { return elements_.empty() ? nullptr : &param_; }

private:
    std::deque<std::wstring> texts_;
    std::vector<AC_PARAM_ELEMENT> elements_;
    AC_PARAM param_;
};

// "key=v1,v2; key2=v" in the set's key order: integers in decimal, doubles
// as a default stream writes them, texts as they are (the bytes of
// "bufPtr" as "<bytes>"), points "(x,y)".
std::wstring SetText(AC_HPROPERTY set);

// The result of a request, the set as text (empty on failure) and whether
// the log saw the line (always true for an empty line).
struct Asked {
    AC_Result result;
    std::wstring text;
    bool sawLine;
    AC_HPROPERTY set;
};
Asked AskArea(AC_HAREA area, const wchar_t* name, const HostParams& params, const std::wstring& line = L"");
Asked AskFrame(AC_HIMAGE image, const wchar_t* name, const HostParams& params, const std::wstring& line = L"");

// One case of a table: the set's parameters, then the set as text or the
// result and the line logged.
struct SetCase {
    const char* name;
    HostParams::Entries params;
    AC_Result result;
    std::wstring text;
    std::wstring line;
};
// Asks the set of each case, in order, through the area or the image.
void CheckAreaCases(AC_HAREA area, const wchar_t* set, const std::vector<SetCase>& cases);
void CheckFrameCases(AC_HIMAGE image, const wchar_t* set, const std::vector<SetCase>& cases);

}  // namespace ciatest
