#include "ZygLoader/ZygDataFieldForBlob.h"

#include "ZygLoader/ZYGFormat.h"

CZygDataFieldForBlobWithZygTags::~CZygDataFieldForBlobWithZygTags()
{
    for (CZygImgDocMetaData* view : _MeasObjMetaDatas) {
        DeleteMeasObjMetaData(view);
    }
}

void CZygDataFieldForBlobWithZygTags::DeleteMeasObjMetaData(CZygImgDocMetaData* view)
{
    // A view never reads its node while it is destroyed, so the tree may go
    // first.
    delete view->DbgNode();
    delete view;
}
