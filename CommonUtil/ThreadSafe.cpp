#include "CommonUtil/ThreadSafe.h"

#include <cstring>

#include "CommonUtil/Logging.h"

CMyMutex::CMyMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&_critSection, &attr);
    pthread_mutexattr_destroy(&attr);
}

CMyMutex::~CMyMutex() { pthread_mutex_destroy(&_critSection); }

void CMyMutex::Acquire()
{
    const int rc = pthread_mutex_lock(&_critSection);
    if (rc != 0) {
        VLOG("ERROR: EnterCriticalSection Failed!!! ERRNO=%d Error=%s", rc, strerror(rc));
        VORDAL_ASSERT_FAIL();
    }
}

void CMyMutex::Release()
{
    const int rc = pthread_mutex_unlock(&_critSection);
    if (rc != 0) {
        VLOG("ERROR: LeaveCriticalSection Failed!!! ERRNO=%d Error=%s", rc, strerror(rc));
        VORDAL_ASSERT_FAIL();
    }
}
