#pragma once

#include <string>

namespace ZEL
{

// An error line in the application's log; before there is an application (tools, early start-up), on the
// console with its "ERROR: " prefix.
void LogError(const std::string& text);
// A success line, likewise; the console line has no prefix.
void LogSuccess(const std::string& text);

} // namespace ZEL
