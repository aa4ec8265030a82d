#include "ZygLoader/Schema/SchemaGetters.h"

CZygDataFieldNodeWrapper::CZygDataFieldNodeWrapper(CZygDataField* node, uint32_t firstTag, uint32_t lastTag)
    : Node(node)
{
    VORDAL_ASSERT(node != nullptr && node->Tag() >= firstTag && node->Tag() <= lastTag);
}

uint32_t CZygDataFieldNodeWrapper::SecondTagOfNode() const
{
    VORDAL_ASSERT(Node->IsSecondTagPresent());
    return Node->SecondTag();
}

namespace zygschema {

const std::vector<CZygDataField*>& ChildrenOf(CZygDataField* node)
{
    // A node reached by a getter that is no volume has no children.
    static const std::vector<CZygDataField*> kNone;
    if (node->Type() != ZygDataFieldForVolume) {
        return kNone;
    }
    return static_cast<CZygDataFieldForVolume*>(node)->Children();
}

CDataWithType& ValueOf(CZygDataField& child)
{
    // Throws std::bad_cast for a child that is no simple-type field.
    return dynamic_cast<CZygDataFieldForSimpleTypes&>(child).DataWithType();
}

CBasicArray& ArrayOf(CZygDataField& child, size_t viewElementSize)
{
    CDataWithType& value = ValueOf(child);
    VORDAL_ASSERT(value.GetType() == DWT_TYPE::DWT_BASEARRAY);
    auto& array = *static_cast<CBasicArray*>(value.GetData());
    // A view of wider elements would reach past the stored bytes.
    VORDAL_ASSERT(array.ElementSize() >= viewElementSize);
    return array;
}

bool SameArray(CBasicArray& first, CBasicArray& later, size_t viewElementSize)
{
    if (first.NumOfElements() != later.NumOfElements()) {
        return false;
    }
    return first.NumOfElements() == 0 ||
           std::memcmp(first.Ptr(), later.Ptr(), size_t{first.NumOfElements()} * viewElementSize) == 0;
}

}  // namespace zygschema
