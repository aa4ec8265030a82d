#include "ZygLoader/ZygDataField.h"

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

CZygDataFieldForVolume::~CZygDataFieldForVolume() { CallDeleteOnAllPointersIn(_Children); }

uint32_t CZygDataFieldForVolume::NumOfChildren(uint32_t tag) const
{
    uint32_t count = 0;
    for (const CZygDataField* child : _Children) {
        count += child->Tag() == tag ? 1 : 0;
    }
    return count;
}

void CZygDataFieldForVolume::DbgPrintAllPointers()
{
    VLOG("this=%p", static_cast<void*>(this));
    for (size_t i = 0; i < _Children.size(); ++i) {
        VLOG("Child pointer of %p at position %d is %p...", static_cast<void*>(this), static_cast<int>(i),
             static_cast<void*>(_Children[i]));
        _Children[i]->DbgPrintAllPointers();
    }
}

void CZygDataFieldForVolume::AppendChild(std::unique_ptr<CZygDataField> child)
{
    // The slot exists before the volume owns the child, so a failed growth
    // leaves the child with its unique_ptr.
    _Children.push_back(nullptr);
    _Children.back() = child.release();
}
