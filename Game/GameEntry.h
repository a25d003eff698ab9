#pragma once

namespace ZEL
{

// The process entry: the single-instance check, then the game. Returns the exit code.
int ProgramEntry();
class CGameApplication;

// Creates and runs the application; returns the result of CGameApplication::Run.
bool RunGame();
// Everything RunGame does before the run: the application, its start-up files, the game's callbacks and
// the profile classes.
CGameApplication* SetUpGame();

} // namespace ZEL
