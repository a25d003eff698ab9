#include "GameCallbacks.h"

// Seam: the scenes manager, the widget tree and the script host come with the widget framework.
// Until then there is no scene to forward to, which is the state every callback but post-draw
// already handles by returning at once.

void OnGameInit()
{
    // Still missing: the script host, the scenes manager with its six scene creators, the cursor, the
    // widget factory and the switch to "start_scene".
}

void OnGameUpdate() {}

void OnGameDraw(ZEL::CRenderState& /*state*/) {}

void OnGamePostDraw()
{
    // Still missing: the scenes manager's post-frame step and the widget registry's deferred deletion.
}

void OnGameKeyDown(int /*key*/) {}

void OnGameKeyUp(int /*key*/) {}

void OnGameMouseMove() {}

void OnGameMouseDown(int /*button*/) {}

void OnGameMouseUp(int /*button*/) {}

void OnGameRenderChange(ZEL::RenderChangeType /*type*/) {}

void OnGameFocusChange(ZEL::FocusChangeType /*type*/) {}
