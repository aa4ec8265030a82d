/*
 * Implements a recursive pthread mutex whose locking and unlocking go through EnterCriticalSection
 * and LeaveCriticalSection.
 */
#include "CommonUtil/ThreadSafe.h"

#include "CommonUtil/Logging.h"

CMyMutex::CMyMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // With the default type, a second lock by the owner could deadlock.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&_critSection, &attr);
    pthread_mutexattr_destroy(&attr);
}

CMyMutex::~CMyMutex() { pthread_mutex_destroy(&_critSection); }

void CMyMutex::Acquire() { EnterCriticalSection(&_critSection); }

void CMyMutex::Release() { LeaveCriticalSection(&_critSection); }
