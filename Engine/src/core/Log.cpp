#include "Log.h"

#include "Application.h"
#include "FileSystem.h"
#include "platform/Platform.h"

namespace ZEL
{

namespace
{

// Guards the sink and stdout, so a colour, its text and the reset always come out together.
std::mutex& ConsoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

IConsoleSink* g_ConsoleSink = nullptr;

const char* AnsiColour(int colour)
{
    switch (colour)
    {
    case CONSOLE_RED:
        return "\x1b[91m";
    case CONSOLE_CYAN:
        return "\x1b[96m";
    case CONSOLE_GREEN:
        return "\x1b[92m";
    default:
        // Bright white would be unreadable on a light terminal: the terminal's own colour stands for it.
        return "\x1b[0m";
    }
}

std::string WithoutLineFeed(const std::string& text)
{
    if (!text.empty() && text.back() == '\n')
    {
        return text.substr(0, text.size() - 1);
    }
    return text;
}

} // namespace

std::string FormatConsoleLine(int colour, const std::string& text, bool ansi)
{
    std::string line = WithoutLineFeed(text);
    if (ansi)
    {
        line = AnsiColour(colour) + line + "\x1b[0m";
    }
    line += '\n';
    return line;
}

void ConsolePrint(int colour, const std::string& text)
{
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    if (g_ConsoleSink != nullptr)
    {
        g_ConsoleSink->Write(colour, WithoutLineFeed(text));
        return;
    }
    static const bool ansi = platform::StdoutIsTerminal();
    const std::string line = FormatConsoleLine(colour, text, ansi);
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Piped stdout is fully buffered; a crash must not swallow the last lines.
    std::fflush(stdout);
}

void SetConsoleSink(IConsoleSink* sink)
{
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    g_ConsoleSink = sink;
}

std::string EscapeHtml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

CLog::~CLog()
{
    if (m_File != nullptr)
    {
        std::fclose(m_File);
    }
}

bool CLog::Open(const std::string& path)
{
    std::FILE* file = nullptr;
    if (g_Application != nullptr)
    {
        file = g_Application->GetFileSystem().Open(path, "wt");
    }

    std::lock_guard<std::mutex> lock(m_Mutex);
    // The old stream's head is already flushed and nothing more goes to it, so closing it loses nothing.
    if (m_File != nullptr)
    {
        std::fclose(m_File);
    }
    m_File = file;
    if (m_File == nullptr)
    {
        return false;
    }
    static const char* const head[] = {
        "<html><head><title>Tidewater Games - Log File</title><style TYPE='text/css'>",
        ".normal{color: #000000; font-size: 16px;} ",
        ".info{color: #014e9b; font-size: 16px;} ",
        ".error{color: #9b2201; font-size: 18px; font-weight: bold;} ",
        ".success{color: #327e04; font-size: 18px; font-weight: bold;} ",
        "</style></head><body>",
    };
    for (const char* line : head)
    {
        std::fputs(line, m_File);
        std::fputc('\n', m_File);
        std::fflush(m_File);
    }
    return true;
}

void CLog::Message(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsolePrint(CONSOLE_WHITE, text);
    WriteFileLine("normal", "", text);
}

void CLog::Error(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsolePrint(CONSOLE_RED, "ERROR: " + text);
    WriteFileLine("error", "Error:", text);
}

void CLog::Info(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsolePrint(CONSOLE_CYAN, text);
    WriteFileLine("info", "Info:", text);
}

void CLog::Success(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ConsolePrint(CONSOLE_GREEN, text);
    WriteFileLine("success", "Success:", text);
}

void CLog::WriteFileLine(const char* cssClass, const char* prefix, const std::string& text)
{
    if (m_File == nullptr)
    {
        return;
    }
    // Logged paths and names come from data files; raw markup would break or inject into the page.
    const std::string line =
        std::string("<div class='") + cssClass + "'>" + prefix + "\t" + EscapeHtml(text) + "</div>\n";
    std::fwrite(line.data(), 1, line.size(), m_File);
    std::fflush(m_File);
}

} // namespace ZEL
