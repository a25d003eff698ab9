// One step of a left drag in the level editor on a full board (three floors, about 340 tiles): the pointer
// walk of the scene, the brush following it, the new tile, the shading of the whole board and the toolbar's
// counters. The drag runs down a free column; between steps, outside the timing, the cell the next step
// paints is emptied again, so every step places exactly one tile. Nothing is saved.
#include "Application.h"
#include "InputState.h"
#include "ShippedGame.h"
#include "mahjong/editor/EditorGrid.h"
#include "mahjong/editor/SceneMahjongEditor.h"
#include "ui/WidgetRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
constexpr int FREE_COLUMN = 28;
constexpr int STEP_ROWS[] = {0, 4, 8, 12, 16};

struct SEditor : ZEL::bench::SShippedGame
{
    CSceneMahjongEditor* scene = nullptr;

    SEditor() : SShippedGame("editor")
    {
        scene = CreateSceneMahjongEditor();
        CEditorGrid* board = scene->GetBoard();
        // Floor 0 everywhere but the last two columns, then two floors resting on it.
        for (int floor = 0; floor < 3; ++floor)
        {
            for (int x = floor; x <= FREE_COLUMN - 2 - floor; x += 2)
            {
                for (int y = floor; y <= 16 - floor; y += 2)
                {
                    board->CreateTileAt(x, y, floor, 1 + (x + y) % 3, 0, false);
                }
            }
        }
        board->UpdateShading();
        scene->Update(FRAME);
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    ~SEditor()
    {
        scene->Destroy();
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }

    ZEL::Vector CellPoint(int x, int y)
    {
        CEditorGrid* board = scene->GetBoard();
        board->UpdateBounds();
        const auto& quad = board->GetWorldQuad();
        float left = quad[0].x;
        float top = quad[0].y;
        for (const ZEL::Vector& corner : quad)
        {
            left = std::min(left, corner.x);
            top = std::min(top, corner.y);
        }
        return ZEL::Vector(left, top, 0.0f) + CEditorLayout::CellToPosition(x, y);
    }

    void MoveTo(const ZEL::Vector& point)
    {
        app->GetInputState().SetMousePosition(point.x, point.y, false);
        scene->OnMouseMove(point);
    }
};

void BM_EditorDragStep(benchmark::State& state)
{
    SEditor editor;
    CEditorGrid* board = editor.scene->GetBoard();
    const ZEL::Vector start = editor.CellPoint(FREE_COLUMN, STEP_ROWS[0]);
    editor.MoveTo(start);
    editor.scene->OnMouseDown(start, 0);
    size_t step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        step = (step + 1) % std::size(STEP_ROWS);
        const int y = STEP_ROWS[step];
        board->RemoveTile(FREE_COLUMN, y, 0);
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        const ZEL::Vector point = editor.CellPoint(FREE_COLUMN, y);
        state.ResumeTiming();

        editor.MoveTo(point);
    }
    if (board->GetTileAt(FREE_COLUMN, STEP_ROWS[step], 0) == nullptr)
    {
        state.SkipWithError("the drag placed no tile");
    }
    state.counters["tiles"] = static_cast<double>(board->GetTileCount());
}
BENCHMARK(BM_EditorDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
