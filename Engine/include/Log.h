#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace ZEL
{

// Console colours, numbered as the engine has always numbered them.
enum EConsoleColor
{
    CONSOLE_GREEN = 10,
    CONSOLE_CYAN = 11,
    CONSOLE_RED = 12,
    CONSOLE_WHITE = 15,
};

// Plain console report without the log file (pack header, device, colour-text errors, "Stopped"...).
// Writes colour, text, then resets the colour; one line is never torn by another thread.
void ConsolePrint(int colour, const std::string& text);

// Where console output goes; tests swap it to capture what the player would see.
class IConsoleSink
{
public:
    virtual ~IConsoleSink() = default;
    virtual void Write(int colour, const std::string& text) = 0;
};
void SetConsoleSink(IConsoleSink* sink); // null restores stdout

// A sink that takes the console for as long as it lives.
class CScopedConsoleSink : public IConsoleSink
{
public:
    CScopedConsoleSink() { SetConsoleSink(this); }
    ~CScopedConsoleSink() override { SetConsoleSink(nullptr); }
    CScopedConsoleSink(const CScopedConsoleSink&) = delete;
    CScopedConsoleSink& operator=(const CScopedConsoleSink&) = delete;
};

// The bytes one console line becomes: the text, with the colour's escape and a reset around it when ansi.
std::string FormatConsoleLine(int colour, const std::string& text, bool ansi);

// Report lines to the console in colour and, once Open has succeeded, to an HTML log file.
class CLog
{
public:
    CLog() = default;
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // Opens the (edition-resolved) path in the working directory and writes the HTML head.
    // The stream held before is kept open but no longer written.
    bool Open(const std::string& path);

    void Message(const std::string& text);
    void Error(const std::string& text);
    void Info(const std::string& text);
    void Success(const std::string& text);

    bool IsOpen() const { return m_File != nullptr; }

private:
    void WriteFileLine(const char* cssClass, const char* prefix, const std::string& text);

    std::FILE* m_File = nullptr;
    std::mutex m_Mutex;
};

// Escapes &, < and > for the HTML log.
std::string EscapeHtml(const std::string& text);

} // namespace ZEL
