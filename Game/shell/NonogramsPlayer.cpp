/*
 * Builds the nonograms profile like the mahjong one, with the base player's part saved and loaded
 * before the shared helpers. Load passes false, so the mode stays the relaxed default.
 */
#include "shell/NonogramsPlayer.h"

#include "PlayersManager.h"
#include "shell/GameProfile.h"

#include <memory>

CNonogramsPlayer::CNonogramsPlayer()
{
    game_profile::Construct(*this);
}

void CNonogramsPlayer::Reset()
{
    game_profile::Reset(*this);
}

void CNonogramsPlayer::Save(pugi::xml_node& node) const
{
    CBasePlayer::Save(node);
    game_profile::Save(*this, node);
}

void CNonogramsPlayer::Load(const pugi::xml_node& node)
{
    CBasePlayer::Load(node);
    game_profile::Load(*this, node, false);
}

void ZEL::CPlayersManager::InitNonogramsPlayers()
{
    InitPlayers([]() { return std::make_unique<CNonogramsPlayer>(); });
}
