#pragma once
// A schema-complete container made from the getter table: every accessor
// class reached, every getter's field present once, each value derived
// from its own tag so that a getter reading another tag or type shows.
#include <string>

#include "ZygContainerWriter.h"
#include "ZygLoader/fuzz/ZygSchemaTable.h"

namespace vordal::zygtest {

// The field a fixture leaves out (none when empty).
struct LeftOut {
    std::string cls;
    std::string getter;
};

Bytes SchemaContainer(const LeftOut& leftOut = {});
// The volume of one accessor class, with everything below it.
ZygVolume SchemaVolume(const std::string& cls, const LeftOut& leftOut = {});

// What the row's getter gives over the fixture: the value's bytes and, for
// arrays and lists, the count.
struct Expected {
    std::string bytes;
    size_t count = 0;
};
Expected ExpectedOf(const vordal::zyg::GetterRow& row);

}  // namespace vordal::zygtest
