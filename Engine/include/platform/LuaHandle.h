#pragma once

// Weak handles to engine objects: what script values hold instead of a pointer, and what the engine holds
// where it keeps an object it does not own (an action's target). One handle per live object that anything
// holds weakly, shared and counted. The object's destructor calls slb::CManager::ObjectDestroyed(this);
// from then on every handle of it answers null. The table is the process's, with or without a script
// state, and locked: the loading thread builds widgets too.
#include <cstdint>

namespace ZEL::slb
{

struct SHandle
{
    void* object; // null once the object is destroyed
    uint32_t references;
};

// The handle of object with one more reference (null for null).
SHandle* AcquireHandle(void* object);
// Drops one reference; the last one frees the handle.
void ReleaseHandle(SHandle* handle);
// Every handle of object now answers null; a later object at the same address gets a new handle.
void InvalidateHandles(const void* object);
// The handle's object, or null once it is destroyed (null for a null handle); read under the table's lock,
// since another thread may be ending the object.
void* HandleObject(const SHandle* handle);

// An object of class T held weakly, at the address of its T. That must be the address its destructor
// reports: the class that calls ObjectDestroyed(this), or one whose bases all start where it starts.
template <class T> class CWeakRef
{
public:
    CWeakRef() = default;
    explicit CWeakRef(T* object) : m_Handle(AcquireHandle(object)) {}
    ~CWeakRef() { Reset(nullptr); }
    CWeakRef(const CWeakRef&) = delete;
    CWeakRef& operator=(const CWeakRef&) = delete;

    void Reset(T* object)
    {
        SHandle* previous = m_Handle;
        m_Handle = AcquireHandle(object);
        if (previous != nullptr)
        {
            ReleaseHandle(previous);
        }
    }
    // The object, or null when none was given or it is gone.
    T* Get() const { return static_cast<T*>(HandleObject(m_Handle)); }

private:
    SHandle* m_Handle = nullptr;
};

} // namespace ZEL::slb
