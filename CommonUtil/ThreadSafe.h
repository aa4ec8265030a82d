#pragma once
#include <pthread.h>

// A recursive mutex: the same thread may lock it again; it is free once
// every lock is matched by an unlock.
class CMyMutex {
public:
    CMyMutex();
    ~CMyMutex();
    CMyMutex(const CMyMutex&) = delete;
    CMyMutex& operator=(const CMyMutex&) = delete;

    void Acquire();
    void Release();

    pthread_mutex_t _critSection;
};

// Scope lock over a CMyMutex; releases it also when an exception passes.
class CLock {
public:
    explicit CLock(CMyMutex& mutex) : _mutex(mutex) { _mutex.Acquire(); }
    ~CLock() { _mutex.Release(); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CMyMutex& _mutex;
};
