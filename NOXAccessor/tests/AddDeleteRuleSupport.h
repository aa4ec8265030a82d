#pragma once
// The "Add" and "Delete" rules over small hand-written sections: a row is
// one edit (action, key, request parameters, for a deletion the parameter
// name and values) and the exact output, the section as the identity
// stylesheet writes it with the row's fragments replaced; what the edited
// section answers through the "Get" rules; and, for an added entry, one
// value then set on it by its "Update" rule.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/tests/SectionRuleTableSupport.h"
#include "NOXAccessor/tests/UpdateRuleSupport.h"

namespace vordal::test {

// An "Update" edit made on the added entry, and what it then reads.
struct FollowingUpdate {
    std::wstring key;
    RuleParams params;
    std::wstring name;
    std::vector<RuleValue> values;
    UpdateReadBack readBack;
};

struct AddDeleteRow {
    const char* name;
    SectionOf section;
    const wchar_t* action;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;  // a deletion's parameter name; unused by "Add"
    std::vector<RuleValue> values;
    std::vector<FragmentChange> changes;
    std::vector<UpdateReadBack> readBacks;
    std::optional<FollowingUpdate> update;
};

inline std::ostream& operator<<(std::ostream& out, const AddDeleteRow& row) { return out << row.name; }
inline std::string AddDeleteRowName(const ::testing::TestParamInfo<AddDeleteRow>& info) { return info.param.name; }

// The answer of a "Get" rule over text taken as the section of the key's
// rule, for an image of the section's size.
inline RuleAnswer SectionReadBack(const RuleSection& section, const std::string& text, const UpdateReadBack& read)
{
    const SectionRoadHandle property(RuleSection{text, section.imageSize}, read.key, read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), read.name);
}

}  // namespace vordal::test
