#include "ZygLoader/ZYGFormat.h"

#include "CommonUtil/Logging.h"

CZygImgDocMetaData::CZygImgDocMetaData(CZygDataField* node) : CZygDataFieldNodeWrapper(node)
{
    VORDAL_ASSERT(node != nullptr && node->Tag() == kClassTag);
}

// Frees only what the view cached; the node is never read here.
CZygImgDocMetaData::~CZygImgDocMetaData() = default;
