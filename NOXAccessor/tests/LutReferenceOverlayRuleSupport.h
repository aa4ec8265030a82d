#pragma once
// The "Update" rules of the sections outside the image properties (a
// channel's look-up table, the reference-image texts, annotations, overlay
// items), run directly over small hand-written documents. A row is one edit
// and the exact output: the document as the identity stylesheet writes it
// with the row's fragments replaced; the edited document is read back
// through the key's "Get" rule as the edited section of an area.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/tests/SectionRuleTableSupport.h"
#include "NOXAccessor/tests/UpdateRuleSupport.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

// The image of the annotation fixtures: 1000 x 800 pixels.
inline constexpr AC_POINT kRuleImageSize = {1000, 800};

// A section body of a type and the document of the row inside it.
using BodyWith = std::string (*)(const std::string& document);

// What the edited document answers through a "Get" rule, read from the
// section that body makes of it.
struct SectionReadBack {
    BodyWith body;
    std::wstring key;
    RuleParams params;
    std::wstring name;
    RuleAnswer expected;
};

struct SectionUpdateRow {
    const char* name;
    DocumentOf document;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    std::vector<RuleValue> values;
    std::vector<FragmentChange> changes;
    std::optional<SectionReadBack> readBack;
};

inline std::ostream& operator<<(std::ostream& out, const SectionUpdateRow& row) { return out << row.name; }
inline std::string SectionUpdateRowName(const ::testing::TestParamInfo<SectionUpdateRow>& info)
{
    return info.param.name;
}

inline AC_Result RunSectionUpdate(const SectionUpdateRow& row, const std::string& document, std::string& output)
{
    return RunEditRule(L"Update", document, row.key, row.params, row.parameter, row.values, {}, output);
}

inline RuleAnswer SectionReadBackAnswer(const std::string& document, const SectionReadBack& read)
{
    const SectionRoadHandle property(StoredSectionBody{read.body(document)}, kRuleImageSize, read.key, read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), read.name);
}

// The text of a table of count entries as _AC_SetLUT writes it: per index
// the low bytes of red, green and blue in two hex digits each, then "00".
inline std::wstring LutTableText(int count)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const int red = i;
        const int green = 255 - i;
        const int blue = (i * 7) & 255;
        for (const int value : {red, green, blue}) {
            text += digits[(value >> 4) & 15];
            text += digits[value & 15];
        }
        text += L"00";
    }
    return text;
}

}  // namespace vordal::test
