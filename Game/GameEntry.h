#pragma once

namespace ZEL
{

// The process entry: the single-instance check, then the game. Returns the exit code.
int ProgramEntry();
// Creates and runs the application; returns the result of CGameApplication::Run.
bool RunGame();

} // namespace ZEL
