#pragma once
// The getter shapes of the metadata accessors, one implementation each. An
// accessor class lists its getters with the ZYG_* macros below, in the
// order of its schema table; each macro declares the getter and its cache
// member, named after the getter with a leading underscore.
//
// Every getter but the second-tag one reads the wrapped node as a volume
// and walks its direct children in file order; a node that is no volume
// has no children. Found values are kept: later calls return the same
// pointer without walking. Absent single values are looked for again at
// every call; lists are kept even when empty.
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZygDataField.h"

class CZygDataFieldNodeWrapper {
public:
    CZygDataField* DbgNode() { return Node; }

protected:
    // The node's tag must lie in [firstTag, lastTag].
    CZygDataFieldNodeWrapper(CZygDataField* node, uint32_t firstTag, uint32_t lastTag);
    ~CZygDataFieldNodeWrapper() = default;
    CZygDataFieldNodeWrapper(const CZygDataFieldNodeWrapper&) = delete;
    CZygDataFieldNodeWrapper& operator=(const CZygDataFieldNodeWrapper&) = delete;

    // The node carries a second tag (assertion otherwise).
    uint32_t SecondTagOfNode() const;

    // Not owned; never changed, and never read while the accessor is
    // destroyed.
    CZygDataField* Node;
};

namespace zygschema {

// Device IDs: the tags of the devices of an optical path.
constexpr uint32_t kFirstDeviceID = 0;
constexpr uint32_t kLastDeviceID = 99;

// The node's children, none for a node that is no volume.
const std::vector<CZygDataField*>& ChildrenOf(CZygDataField* node);
// The value of a matching child of a scalar or array getter.
CDataWithType& ValueOf(CZygDataField& child);

// The stored type a scalar getter demands, and how its bytes read.
template <typename T>
struct ScalarKind;
template <>
struct ScalarKind<int32_t> {
    static constexpr DWT_TYPE::E kType = DWT_TYPE::DWT_INT;
    using Stored = int;
};
template <>
struct ScalarKind<int64_t> {
    static constexpr DWT_TYPE::E kType = DWT_TYPE::DWT_INT64;
    using Stored = long long;
};
template <>
struct ScalarKind<double> {
    static constexpr DWT_TYPE::E kType = DWT_TYPE::DWT_DOUBLE;
    using Stored = double;
};
template <>
struct ScalarKind<bool> {
    static constexpr DWT_TYPE::E kType = DWT_TYPE::DWT_CHAR;
    using Stored = char;
};

// One value of a simple-type field; its copy lives here.
template <typename T, uint32_t Tag>
class CScalar {
public:
    T* Get(CZygDataField* node)
    {
        if (_found) {
            return &_value;
        }
        using Kind = ScalarKind<T>;
        const typename Kind::Stored* first = nullptr;
        for (CZygDataField* child : ChildrenOf(node)) {
            if (child->Tag() != Tag) {
                continue;
            }
            CDataWithType& value = ValueOf(*child);
            VORDAL_ASSERT(value.GetType() == Kind::kType);
            const auto* stored = static_cast<const typename Kind::Stored*>(value.GetData());
            if (first == nullptr) {
                first = stored;
            } else {
                // Bytewise: 0.0 and -0.0 differ, equal NaN bits are equal.
                VORDAL_ASSERT(std::memcmp(first, stored, sizeof(*stored)) == 0);
            }
        }
        if (first == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, bool>) {
            _value = *first != 0;
        } else {
            _value = static_cast<T>(*first);
        }
        _found = true;
        return &_value;
    }

private:
    bool _found = false;
    T _value{};
};

// The array of a simple-type field, as a view of the node's elements. The
// view's elements may not be wider than the stored ones.
CBasicArray& ArrayOf(CZygDataField& child, size_t viewElementSize);
// Whether the later occurrence holds the same count and the same bytes.
bool SameArray(CBasicArray& first, CBasicArray& later, size_t viewElementSize);

template <typename T, uint32_t Tag>
class CArray {
public:
    CArrayStartAndSize<T>* Get(CZygDataField* node)
    {
        if (_view != nullptr) {
            return _view.get();
        }
        CBasicArray* first = nullptr;
        for (CZygDataField* child : ChildrenOf(node)) {
            if (child->Tag() != Tag) {
                continue;
            }
            CBasicArray& stored = ArrayOf(*child, sizeof(T));
            if (first == nullptr) {
                first = &stored;
            } else {
                VORDAL_ASSERT(SameArray(*first, stored, sizeof(T)));
            }
        }
        if (first == nullptr) {
            return nullptr;
        }
        _view = std::make_unique<CArrayStartAndSize<T>>(static_cast<T*>(first->Ptr()), first->NumOfElements());
        return _view.get();
    }

private:
    std::unique_ptr<CArrayStartAndSize<T>> _view;
};

// Every occurrence as a view, in file order; not compared.
template <typename T, uint32_t Tag>
class CArrayList {
public:
    std::vector<CArrayStartAndSize<T>*>* Get(CZygDataField* node)
    {
        if (_list == nullptr) {
            auto list = std::make_unique<Views>();
            for (CZygDataField* child : ChildrenOf(node)) {
                if (child->Tag() == Tag) {
                    CBasicArray& stored = ArrayOf(*child, sizeof(T));
                    list->owned.push_back(
                        std::make_unique<CArrayStartAndSize<T>>(static_cast<T*>(stored.Ptr()), stored.NumOfElements()));
                    list->views.push_back(list->owned.back().get());
                }
            }
            _list = std::move(list);
        }
        return &_list->views;
    }

private:
    struct Views {
        std::vector<std::unique_ptr<CArrayStartAndSize<T>>> owned;
        std::vector<CArrayStartAndSize<T>*> views;
    };
    std::unique_ptr<Views> _list;
};

// The single child of the tag, of whatever kind, wrapped in its accessor.
template <typename C, uint32_t Tag>
class CChild {
public:
    C* Get(CZygDataField* node)
    {
        if (_child != nullptr) {
            return _child.get();
        }
        CZygDataField* found = nullptr;
        for (CZygDataField* child : ChildrenOf(node)) {
            if (child->Tag() == Tag) {
                VORDAL_ASSERT(found == nullptr);
                found = child;
            }
        }
        if (found == nullptr) {
            return nullptr;
        }
        _child = std::make_unique<C>(found);
        return _child.get();
    }

private:
    std::unique_ptr<C> _child;
};

// Every child with a tag in [FirstTag, LastTag], of whatever kind, wrapped
// in its accessor, in file order.
template <typename C, uint32_t FirstTag, uint32_t LastTag = FirstTag>
class CChildList {
public:
    std::vector<C*>* Get(CZygDataField* node)
    {
        if (_list == nullptr) {
            auto list = std::make_unique<Children>();
            for (CZygDataField* child : ChildrenOf(node)) {
                if (child->Tag() >= FirstTag && child->Tag() <= LastTag) {
                    list->owned.push_back(std::make_unique<C>(child));
                    list->accessors.push_back(list->owned.back().get());
                }
            }
            _list = std::move(list);
        }
        return &_list->accessors;
    }

private:
    struct Children {
        std::vector<std::unique_ptr<C>> owned;
        std::vector<C*> accessors;
    };
    std::unique_ptr<Children> _list;
};

}  // namespace zygschema

// The getters of an accessor class, in the order of its schema table.
#define ZYG_SCALAR(T, name, tag)                         \
public:                                                  \
    T* name() { return _##name.Get(Node); }              \
                                                         \
private:                                                 \
    zygschema::CScalar<T, tag> _##name

#define ZYG_ARRAY(T, name, tag)                                  \
public:                                                          \
    CArrayStartAndSize<T>* name() { return _##name.Get(Node); }  \
                                                                 \
private:                                                         \
    zygschema::CArray<T, tag> _##name

#define ZYG_ARRAY_LIST(T, name, tag)                                          \
public:                                                                       \
    std::vector<CArrayStartAndSize<T>*>* name() { return _##name.Get(Node); } \
                                                                              \
private:                                                                      \
    zygschema::CArrayList<T, tag> _##name

#define ZYG_CHILD(C, name, tag)               \
public:                                       \
    C* name() { return _##name.Get(Node); }   \
                                              \
private:                                      \
    zygschema::CChild<C, tag> _##name

#define ZYG_CHILD_LIST(C, name, ...)                       \
public:                                                    \
    std::vector<C*>* name() { return _##name.Get(Node); }  \
                                                           \
private:                                                   \
    zygschema::CChildList<C, __VA_ARGS__> _##name

#define ZYG_SECOND_TAG(name)                        \
public:                                             \
    uint32_t name() const { return SecondTagOfNode(); }

// The constructor of an accessor class over nodes of one tag, or of a
// range of tags; a node of another tag is an assertion.
#define ZYG_ACCESSOR(cls, tag) ZYG_ACCESSOR_RANGE(cls, tag, tag)
#define ZYG_ACCESSOR_RANGE(cls, firstTag, lastTag)                                             \
public:                                                                                       \
    static constexpr uint32_t kClassTag = firstTag;                                           \
    explicit cls(CZygDataField* node) : CZygDataFieldNodeWrapper(node, firstTag, lastTag) {}
