/*
 * Builds the mahjong profile on the shared game_profile helpers; Save and Load let the base player
 * handle its own part first. Load passes true, where the nonograms profile passes false.
 */
#include "shell/MahjongPlayer.h"

#include "PlayersManager.h"
#include "shell/GameProfile.h"

#include <memory>

CMahjongPlayer::CMahjongPlayer()
{
    game_profile::Construct(*this);
}

void CMahjongPlayer::Reset()
{
    game_profile::Reset(*this);
}

void CMahjongPlayer::Save(pugi::xml_node& node) const
{
    CBasePlayer::Save(node);
    game_profile::Save(*this, node);
}

void CMahjongPlayer::Load(const pugi::xml_node& node)
{
    CBasePlayer::Load(node);
    game_profile::Load(*this, node, true);
}

void ZEL::CPlayersManager::InitMahjongPlayers()
{
    InitPlayers([]() { return std::make_unique<CMahjongPlayer>(); });
}
