/*
 * Turns mode values into the names profiles store and back; only the two defined modes round-trip.
 */
#include "shell/GameMode.h"

std::string GameModeToName(int mode)
{
    switch (mode)
    {
    case GAME_MODE_NORMAL:
        return "normal";
    case GAME_MODE_RELAXED:
        return "relaxed";
    default:
        return "undefined mode";
    }
}

int GameModeFromName(const std::string& name)
{
    return name == "relaxed" ? GAME_MODE_RELAXED : GAME_MODE_NORMAL;
}
