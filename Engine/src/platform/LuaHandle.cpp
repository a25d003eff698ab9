/*
 * Gives each object address at most one counted handle in a process-wide table, so script values
 * can keep reaching an object until the engine reports it gone. AcquireHandle finds or makes the
 * handle and counts a reference, and ReleaseHandle drops one and frees the handle at zero.
 * InvalidateHandles clears the handle's object and removes it from the table. Old holders then
 * read null through HandleObject, while a later acquire for the same address makes a fresh handle.
 * One mutex guards the table and every handle's fields.
 */
#include "platform/LuaHandle.h"

#include "platform/LuaStack.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace ZEL::slb
{
namespace
{

struct SHandleTable
{
    std::mutex mutex;
    // Keyed by the object's address, and built with the kit's allocator.
    std::unordered_map<const void*, SHandle*, std::hash<const void*>, std::equal_to<>,
                       CAllocator<std::pair<const void* const, SHandle*>>>
        handles;
};

// Never destroyed: objects that outlive the statics still report their end here, and handles still held
// at exit stay reachable.
SHandleTable& Table()
{
    static SHandleTable* table = new SHandleTable();
    return *table;
}

} // namespace

SHandle* AcquireHandle(void* object)
{
    if (object == nullptr)
    {
        return nullptr;
    }
    SHandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.handles.find(object);
    if (found != table.handles.end())
    {
        ++found->second->references;
        return found->second;
    }
    // Allocated with the kit's Allocate and released by Free in ReleaseHandle; the new handle
    // starts with the caller's single reference.
    auto* handle = static_cast<SHandle*>(Allocate(sizeof(SHandle)));
    *handle = {object, 1};
    table.handles.emplace(object, handle);
    return handle;
}

void ReleaseHandle(SHandle* handle)
{
    if (handle == nullptr)
    {
        return;
    }
    SHandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Other holders still count on it, so the handle stays allocated and in the table.
    if (--handle->references != 0)
    {
        return;
    }
    // An invalidated handle has already left the table. The check that the entry is this handle
    // keeps a newer handle made for the same address in place.
    if (handle->object != nullptr)
    {
        auto found = table.handles.find(handle->object);
        if (found != table.handles.end() && found->second == handle)
        {
            table.handles.erase(found);
        }
    }
    Free(handle);
}

void InvalidateHandles(const void* object)
{
    if (object == nullptr)
    {
        return;
    }
    SHandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.handles.find(object);
    if (found != table.handles.end())
    {
        // Handles held elsewhere stay allocated until their last release, but read null from now
        // on.
        found->second->object = nullptr;
        table.handles.erase(found);
    }
}

void* HandleObject(const SHandle* handle)
{
    if (handle == nullptr)
    {
        return nullptr;
    }
    SHandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Read under the lock, so a clearing made in another thread by InvalidateHandles is seen.
    return handle->object;
}

} // namespace ZEL::slb
