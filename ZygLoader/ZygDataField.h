#pragma once
// Nodes of a Zyg container's tag tree: the abstract field, volumes (inner
// nodes owning their children in chain order) and leaves holding one simple
// value. TIFF-directory references and blobs have headers of their own.
#include <cstdint>
#include <memory>
#include <vector>

#include "CommonUtil/PluginOnly/BasicArray.h"
#include "CommonUtil/PluginOnly/DataWithType.h"

// The second tag a field header without one reads as.
constexpr uint32_t kZygNoSecondTag = 0xFFFFFFFF;

enum ZygDataFieldType : int32_t {
    ZygDataFieldForSimpleTypes = 0,
    ZygDataFieldForVolume = 1,
    ZygDataFieldForTiffIfd = 2,
    ZygDataFieldForBlob = 3,
};

class CZygDataField {
public:
    virtual ~CZygDataField() = default;
    CZygDataField(const CZygDataField&) = delete;
    CZygDataField& operator=(const CZygDataField&) = delete;

    // Logs the addresses of the node and everything below it.
    virtual void DbgPrintAllPointers() = 0;

    uint32_t Tag() const { return _Tag; }
    uint32_t SecondTag() const { return _SecondTag; }
    bool IsSecondTagPresent() const { return _SecondTag != kZygNoSecondTag; }
    ZygDataFieldType Type() const { return _Type; }

protected:
    CZygDataField(uint32_t tag, uint32_t secondTag, ZygDataFieldType type)
        : _Tag(tag), _SecondTag(secondTag), _Type(type)
    {
    }

private:
    uint32_t _Tag;
    uint32_t _SecondTag;
    ZygDataFieldType _Type;
};

// An inner node; deleting it frees its whole subtree.
class CZygDataFieldForVolume : public CZygDataField {
public:
    CZygDataFieldForVolume(uint32_t tag, uint32_t secondTag) : CZygDataField(tag, secondTag, ZygDataFieldForVolume) {}
    ~CZygDataFieldForVolume() override;

    // In the order of the chain of next offsets.
    std::vector<CZygDataField*>& Children() { return _Children; }
    // How many children carry the tag.
    uint32_t NumOfChildren(uint32_t tag) const;
    void DbgPrintAllPointers() override;

    // The volume takes the child over.
    void AppendChild(std::unique_ptr<CZygDataField> child);

private:
    std::vector<CZygDataField*> _Children;
};

// A leaf with one scalar or one owned array.
class CZygDataFieldForSimpleTypes : public CZygDataField {
public:
    template <typename Scalar>
    CZygDataFieldForSimpleTypes(uint32_t tag, uint32_t secondTag, int32_t origFieldType, Scalar value)
        : CZygDataField(tag, secondTag, ZygDataFieldForSimpleTypes), _DataWithType(value), _OrigFieldType(origFieldType)
    {
    }
    CZygDataFieldForSimpleTypes(uint32_t tag, uint32_t secondTag, int32_t origFieldType,
                                std::unique_ptr<CBasicArray> array)
        : CZygDataField(tag, secondTag, ZygDataFieldForSimpleTypes),
          _DataWithType(*array.release()),
          _OrigFieldType(origFieldType)
    {
    }

    CDataWithType& DataWithType() { return _DataWithType; }
    // The field type as stored (RGB and BGR byte arrays differ only here).
    int32_t OrigFieldType() const { return _OrigFieldType; }
    void DbgPrintAllPointers() override {}

private:
    CDataWithType _DataWithType;
    int32_t _OrigFieldType;
};
