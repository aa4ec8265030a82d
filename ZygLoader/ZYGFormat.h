#pragma once
// The typed, read-only schema over a Zyg container's tag tree: one accessor
// class per kind of node. An accessor wraps a node it does not own and
// never changes it.
#include <cstdint>

#include "ZygLoader/ZygDataField.h"

class CZygDataFieldNodeWrapper {
public:
    CZygDataField* DbgNode() { return Node; }

protected:
    explicit CZygDataFieldNodeWrapper(CZygDataField* node) : Node(node) {}
    ~CZygDataFieldNodeWrapper() = default;
    CZygDataFieldNodeWrapper(const CZygDataFieldNodeWrapper&) = delete;
    CZygDataFieldNodeWrapper& operator=(const CZygDataFieldNodeWrapper&) = delete;

    CZygDataField* Node;
};

// The root view: over the document's root volume and over the root volume
// of each measurement object; both have tag 0.
class CZygImgDocMetaData : public CZygDataFieldNodeWrapper {
public:
    static constexpr uint32_t kClassTag = 0;

    explicit CZygImgDocMetaData(CZygDataField* node);
    ~CZygImgDocMetaData();
    CZygImgDocMetaData(const CZygImgDocMetaData&) = delete;
    CZygImgDocMetaData& operator=(const CZygImgDocMetaData&) = delete;
};
