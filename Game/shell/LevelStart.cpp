/*
 * Keeps one level-start entry per game type in a static map built on first use: a later
 * registration overwrites, and lookup returns a pointer into the map or null.
 */
#include "shell/LevelStart.h"

#include <map>
#include <utility>

namespace
{

std::map<std::string, SLevelStart>& Entries()
{
    static std::map<std::string, SLevelStart> entries;
    return entries;
}

} // namespace

void RegisterLevelStart(const std::string& gameType, SLevelStart entry)
{
    Entries()[gameType] = std::move(entry);
}

const SLevelStart* FindLevelStart(const std::string& gameType)
{
    const auto it = Entries().find(gameType);
    return it != Entries().end() ? &it->second : nullptr;
}

void ClearLevelStarts()
{
    Entries().clear();
}
