#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ZEL
{

class CPackFile;

// A whole file read into memory. The bytes belong to the caller (array delete); failed means null and 0.
struct SFileData
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    bool failed = true;
    // Why a file that is there could not be read; empty when it is missing.
    std::string error;
};

// Narrow paths are UTF-8 resource paths (relative to the resource directory, "/" between folders) unless
// the operation says otherwise; "W" operations take plain wide paths (absolute or relative to the working
// directory) and use them unchanged.
class IFileSystem
{
public:
    virtual ~IFileSystem() = default;
    virtual void OpenPack() = 0;
    virtual bool MakeDirW(const std::wstring& path) = 0;
    virtual bool MakeDir(const std::string& path) = 0;
    virtual std::wstring GetCurrentDir() = 0;
    virtual bool SetCurrentDir(const std::wstring& path) = 0;
    virtual bool IsDirectoryW(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual std::wstring GetAppDataDir() = 0;
    virtual std::wstring GetModulePath() = 0;
    virtual std::vector<std::string> ListDirectory(const std::string& path) = 0;
    virtual SFileData LoadFile(const std::string& path, const std::string& mode) = 0;
    virtual std::FILE* OpenW(const std::wstring& path, const std::wstring& mode) = 0;
    virtual std::FILE* Open(const std::string& path, const std::string& mode) = 0;
    virtual bool WriteW(const std::wstring& path, const void* bytes, size_t length) = 0;
    virtual bool Write(const std::string& path, const void* bytes, size_t length) = 0;
    virtual bool RemoveW(const std::wstring& path) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual bool CopyResourceFile(const std::string& path, const std::string& destination) = 0;
};

// Files go to the resource pack first, then to the resource directory of the application's environment.
class CFileSystem : public IFileSystem
{
public:
    CFileSystem();
    ~CFileSystem() override;

    void OpenPack() override;
    bool MakeDirW(const std::wstring& path) override;
    bool MakeDir(const std::string& path) override;
    std::wstring GetCurrentDir() override;
    bool SetCurrentDir(const std::wstring& path) override;
    bool IsDirectoryW(const std::wstring& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::wstring GetAppDataDir() override;
    std::wstring GetModulePath() override;
    std::vector<std::string> ListDirectory(const std::string& path) override;
    SFileData LoadFile(const std::string& path, const std::string& mode) override;
    std::FILE* OpenW(const std::wstring& path, const std::wstring& mode) override;
    std::FILE* Open(const std::string& path, const std::string& mode) override;
    bool WriteW(const std::wstring& path, const void* bytes, size_t length) override;
    bool Write(const std::string& path, const void* bytes, size_t length) override;
    bool RemoveW(const std::wstring& path) override;
    bool Remove(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool CopyResourceFile(const std::string& path, const std::string& destination) override;

    CPackFile& GetPack() { return *m_Pack; }

private:
    std::unique_ptr<CPackFile> m_Pack;
};

} // namespace ZEL
