/*
 * Error and success messages go to the application's log once g_Application is set; while it is
 * null they go to the console in red or green, errors prefixed "ERROR: ".
 */
#include "AppLog.h"

#include "Application.h"
#include "Log.h"

namespace ZEL
{

void LogError(const std::string& text)
{
    if (g_Application != nullptr)
    {
        g_Application->GetLog().Error(text);
        return;
    }
    ConsolePrint(CONSOLE_RED, "ERROR: " + text);
}

void LogSuccess(const std::string& text)
{
    if (g_Application != nullptr)
    {
        g_Application->GetLog().Success(text);
        return;
    }
    ConsolePrint(CONSOLE_GREEN, text);
}

} // namespace ZEL
