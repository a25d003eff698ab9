#pragma once

// Tests that need a real X server start one of their own and run some of their program's tests on it.
#include <string>

namespace ZEL::test
{

// The program's path on PATH, or empty.
std::string FindProgram(const std::string& name);

// Starts an X server of its own at the given size (with openbox on it when asked), runs the tests of this
// program that the filter names there, with the variable set that lets them run, and checks that they passed.
void RunOnOwnXServer(int width, int height, bool windowManager, const char* variable,
                     const std::string& filter, int expectedTests);

} // namespace ZEL::test
