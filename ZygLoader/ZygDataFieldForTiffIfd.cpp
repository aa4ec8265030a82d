/*
 * Logs the field's own address and its stored number; no pointer is followed.
 */
#include "ZygLoader/ZygDataFieldForTiffIfd.h"

#include "CommonUtil/Logging.h"

void CZygDataFieldForTiffIfd::DbgPrintAllPointers()
{
    VLOG("this=%p, OffsetOfFirstIfd=%u", static_cast<void*>(this), OffsetOfFirstIfd);
}
