#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameTile;

// The guided lesson of level 1 of pack 1: nine steps, each with its text, the tiles it frees and the
// buttons it switches. Works on the scene through g_SceneMahjong.
class CTutorialHelper
{
public:
    static constexpr int STEP_COUNT = 9;

    CTutorialHelper();
    virtual ~CTutorialHelper() = default;

    virtual int GetStep() const { return m_Step; }
    virtual void SetStep(int step) { m_Step = step; }

    bool IsActive() const { return m_Active; }
    void SetActive(bool on) { m_Active = on; }
    bool IsStepDone(int step) const;

    void ShowStep(int step);
    void NextStep();
    // The next lesson from the board; runs only while the step is 7.
    void PickTiles();
    struct SCell
    {
        int x = -1;
        int y = -1;
        int floor = -1;
    };
    // Only the tiles at the two cells are free; a cell off the board frees nothing.
    void FreeOnly(const SCell& a, const SCell& b);

    const std::string& GetTextKey(int step) const;

private:
    void ShowText(int step);
    void FreeOnlyTiles(const CGameTile* a, const CGameTile* b);

    bool m_Active = false;
    std::vector<std::pair<int, bool>> m_Steps;
    std::map<int, std::string> m_Texts;
    std::vector<CGameTile*> m_FlowerPair;
    std::vector<CGameTile*> m_SeasonPair;
    std::vector<CGameTile*> m_GoldPair;
    int m_Step = 0;
};
