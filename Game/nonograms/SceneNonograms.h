#pragma once

#include "nonograms/NonogramsField.h"
#include "nonograms/NonogramsTutorial.h"
#include "nonograms/NonogramsWindows.h"
#include "shell/GameScene.h"
#include "shell/LevelStart.h"

namespace ZEL::fulcrum::ui
{
class CImageWidget;
class CTextWidget;
class CWindowWidget;
} // namespace ZEL::fulcrum::ui

// One nonogram level of one pack: the background, the board, the lesson of the first three levels, the
// pause and result windows. Another level, a restart or a replay builds a fresh scene of its own kind.
class CSceneNonograms : public CGameScene,
                        public INonogramsFieldOwner,
                        public INonogramsWindowsOwner,
                        public INonogramsTutorialOwner
{
public:
    // Publishes the new scene as g_SceneNonograms and as the windows' owner; pack and level -1 until one is
    // loaded.
    CSceneNonograms();
    ~CSceneNonograms() override;

    void Init() override;
    // The developer reload: the same level again.
    void OnReload() override;
    void OnRenderChange(ZEL::RenderChangeType type) override;
    // A release no child took advances a lesson step that waits for a click.
    ZEL::fulcrum::ui::ReturnCodes OnMouseUp(const ZEL::Vector& position, int button) override;

    // Pack and level count from 1. A level that is refused (nothing to find) opens the level chooser.
    void LoadLevel(int pack, int level);

    int GetPack() const override { return m_Pack; }
    int GetLevel() const override { return m_Level; }
    int GetStars() const override { return m_Stars; }
    void SetStars(int stars) override { m_Stars = stars; }
    CNonogramsField* GetField() const override { return m_Field; }
    virtual void SetField(CNonogramsField* field) { m_Field = field; }
    ZEL::fulcrum::ui::CBaseWidget* GetWindowLayer() const override { return CGameScene::GetWindowLayer(); }
    ZEL::fulcrum::ui::CTextWidget* GetTutorialText() const override { return m_TutorialText; }
    ZEL::fulcrum::ui::CBaseWidget* GetBoardContainer() const override { return m_BoardContainer; }
    ZEL::fulcrum::ui::CBaseWidget* GetTutorialPanel() const { return m_TutorialPanel; }
    ZEL::fulcrum::ui::CImageWidget* GetBoardHolder() const { return m_BoardHolder; }
    CNonogramsTutorial& GetTutorial() { return m_Tutorial; }

    // The developer console follows the change step by step.
    void ChangeLevel(int pack, int level) override;
    void NextLevel() override;
    void RestartLevel() override { CGameScene::RestartLevel(); }
    void BackToTitle() override { CGameScene::BackToTitle(); }

    void ShowDeadlockDialog() override;
    void ShowWinWindow() override;
    ZEL::fulcrum::ui::CBaseWidget* FindSceneWidget(int tag) override;
    void OnTutorialAction() override;
    // The panel fades in, then the lesson of the level starts.
    void StartTutorial() override;
    // The board and the hint button take the pointer again, once per lesson, and the panel fades out.
    void EndTutorial() override;

protected:
    ZEL::fulcrum::ui::CWindowWidget* PauseWindow() const override;
    void ReplaceWithLevel(int pack, int level) override;
    void HideResultWindows() override;
    bool OnCheatKey(int key) override;
    // A scene started by name alone plays pack 1, level 1.
    ZEL::fulcrum::ui::ReturnCodes UpdateGame(float seconds, ZEL::fulcrum::ui::ReturnCodes walk) override;

private:
    bool m_KeepGlobal = false;
    int m_Stars = 0;
    bool m_TutorialEnded = false;
    ZEL::fulcrum::ui::CImageWidget* m_Background = nullptr;
    ZEL::fulcrum::ui::CImageWidget* m_BoardHolder = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_BoardContainer = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_TutorialPanel = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_TutorialText = nullptr;
    CNonogramsField* m_Field = nullptr;
    CNonogramsTutorial m_Tutorial;
};

extern CSceneNonograms* g_SceneNonograms;
// The Create idiom: new, constructor, Init, registration.
CSceneNonograms* CreateSceneNonograms();
// The level-start entry of the "nonograms" game type, registered beside the scene's creator.
SLevelStart NonogramsLevelStart();
