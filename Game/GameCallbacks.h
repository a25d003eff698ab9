#pragma once

#include "Application.h"

// The game's side of the application's callback table.
void OnGameInit();
void OnGameUpdate();
void OnGameDraw(ZEL::CRenderState& state);
void OnGameDrawCursor(ZEL::CRenderState& state);
void OnGamePostDraw();
void OnGameKeyDown(int key);
void OnGameKeyUp(int key);
void OnGameMouseMove();
void OnGameMouseDown(int button);
void OnGameMouseUp(int button);
void OnGameRenderChange(ZEL::RenderChangeType type);
void OnGameFocusChange(ZEL::FocusChangeType type);

// Sets every callback above on the application; the program and the tests that run the game share it.
void SetGameCallbacks(ZEL::CGameApplication& app);
