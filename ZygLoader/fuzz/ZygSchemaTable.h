#pragma once
// Every getter of the metadata schema as a row: its class, name, child tag,
// shape and value type, and a call that runs it on an accessor of its
// class. The walker runs every row on every accessor it reaches, from a
// root view down; the tests check each row against the schema fixture.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CZygImgDocMetaData;

namespace vordal::zyg {

enum class Shape { Scalar, Array, Child, ChildList, SecondTag, ArrayList };
enum class ValueType { None, Int32, Int64, Double, Bool, Text, DoubleArray, Int32Array, Uint32Array, ByteArray };

// What a getter gave.
struct Got {
    // The returned pointer (scalar, array, child, list); null when absent.
    const void* pointer = nullptr;
    // Scalar: the value's bytes; array: the viewed elements' bytes; second
    // tag: the value's bytes.
    std::string bytes;
    // Array: the view's Size; list: its length.
    size_t count = 0;
    // Child and list elements: their class and accessor.
    std::vector<std::pair<std::string, void*>> children;
};

struct GetterRow {
    std::string cls;
    std::string getter;
    uint32_t tag;
    Shape shape;
    ValueType valueType;
    // Child and list rows: the class of the accessors they make.
    std::string childClass;
    // Child tags above the first that the getter also takes (device IDs).
    uint32_t lastTag;
    std::function<Got(void* accessor)> call;
};

const std::vector<GetterRow>& SchemaRows();

struct WalkSummary {
    size_t calls = 0;
    // Calls that ended in an internal error or a bad cast; the walk goes on.
    size_t failures = 0;
};

// Runs every row of each accessor's class on it, depth first from the
// root; visit sees every call that returned.
WalkSummary WalkSchema(CZygImgDocMetaData& root,
                       const std::function<void(const GetterRow&, void* accessor, const Got&)>& visit = {});

}  // namespace vordal::zyg
