#pragma once

// The shipped mahjong game in a real offscreen window, and the way from its title into a level that the
// end-to-end plays share.
#include "GamePlay.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "shell/Comics.h"
#include "shell/MahjongPlayer.h"
#include "shell/SceneTitle.h"
#include "ui/BaseWidget.h"

#include <gtest/gtest.h>

namespace ZEL::test
{

class CMahjongFromTitle : public CGamePlayTest
{
protected:
    void SetUp() override { OpenGame(ShippedResources()); }

    fulcrum::managers::CScenesManager& Manager() { return *fulcrum::managers::GetScenesManager(); }
    CSceneMahjong* Scene() { return dynamic_cast<CSceneMahjong*>(Manager().GetCurrentScene()); }
    CMahjongPlayer& Player()
    {
        return *dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }

    // The comics shown by the title, or null.
    static CComics* TitleComics() { return ComicsOf(g_SceneTitle); }

    // From the title to the level's board, the start comics closed by its button when it comes.
    void StartFromTitle(int pack, int level)
    {
        g_SceneTitle->StartLevel(pack, level);
        ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr || TitleComics() != nullptr; }, 100));
        if (CComics* comics = TitleComics())
        {
            Frames(40);
            ClickButton(comics, CComics::TAG_CLOSE);
            ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr; }, 100));
        }
        ASSERT_EQ(Scene()->GetPack(), pack);
        ASSERT_EQ(Scene()->GetLevel(), level);
    }
};

} // namespace ZEL::test
