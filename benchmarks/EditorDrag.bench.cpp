// One step of a left drag in the level editor on a full board (three floors, about 340 tiles): the pointer
// walk of the scene, the brush following it, the new tile, the shading of the whole board and the toolbar's
// counters. The drag runs down a free column; between steps, outside the timing, the cell the next step
// paints is emptied again, so every step places exactly one tile. The same step after a long session
// (5,000 brush moves with Shift held, each laying a Shift line anew) shows whether the session's removed
// tiles still cost something. Nothing is saved.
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
constexpr int LINE_COLUMN = 30;
constexpr int SESSION_MOVES = 5000;
constexpr int KEY_SHIFT = 16;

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

    // A tile at the top of the last column, then the brush swinging down that column with Shift held:
    // every move clears the Shift line and lays it again.
    void LongSession()
    {
        const ZEL::Vector top = CellPoint(LINE_COLUMN, 0);
        MoveTo(top);
        scene->OnMouseDown(top, 0);
        scene->OnMouseUp(top, 0);
        MoveTo(CellPoint(LINE_COLUMN, 12));
        scene->OnKeyDown(KEY_SHIFT);
        for (int move = 0; move < SESSION_MOVES; ++move)
        {
            MoveTo(CellPoint(LINE_COLUMN, move % 2 == 0 ? 16 : 12));
            // As the frame that follows each move does.
            ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
        }
        scene->OnKeyUp(KEY_SHIFT);
        ZEL::fulcrum::ui::GetWidgetRegistry()->DeletePending();
    }
};

void DragSteps(SEditor& editor, benchmark::State& state)
{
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
    state.counters["records"] = static_cast<double>(board->GetLayout().GetBoard().GetTileCount());
}

void BM_EditorDragStep(benchmark::State& state)
{
    SEditor editor;
    DragSteps(editor, state);
}
BENCHMARK(BM_EditorDragStep)->Unit(benchmark::kMicrosecond);

void BM_EditorDragStepAfterLongSession(benchmark::State& state)
{
    SEditor editor;
    editor.LongSession();
    DragSteps(editor, state);
}
BENCHMARK(BM_EditorDragStepAfterLongSession)->Unit(benchmark::kMicrosecond);

} // namespace
