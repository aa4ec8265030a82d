#pragma once
// The platform log sink behind PAL_PutLogInfo and PAL_PutLogError. It records
// nothing; an observer may be installed (tests do) to see what reaches it.

namespace vordal::pal {

// nLogType: 1 information, 0 error.
using LogObserver = void (*)(int nId, const wchar_t* msg, const wchar_t* fileName, long nLine, int nLogType);

// Installs (or, with null, removes) the observer; returns the previous one.
LogObserver SetLogObserver(LogObserver observer);

// True while nothing observes the sink: messages for it need not be built.
bool LogSinkIsSilent();

}  // namespace vordal::pal
