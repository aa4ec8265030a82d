// Defined in the core library only: the plug-in's BreakOrThrow writes these
// same objects, so that one lock orders every writer of ErrMsg.
#include "CommonUtil/Logging.h"

std::string ErrMsg;
std::mutex g_ErrMsgMutex;
