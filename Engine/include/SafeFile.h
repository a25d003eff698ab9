#pragma once

#include <cstddef>
#include <string>

namespace ZEL
{

// Files that must survive a crash or a power cut mid-write (profiles, the players list, level files): the
// bytes go to "<path>.tmp", are fsynced, and the temporary is renamed over the old file. On any failure an
// error line is logged and the old file stays.

// Writes and fsyncs "<path>.tmp"; removes it again on failure.
bool WriteTemporaryFile(const std::string& path, const void* bytes, std::size_t length);
// Renames "<path>.tmp" over the path.
bool CommitTemporaryFile(const std::string& path);
// Makes the renames in the path's folder last through a power cut.
void SyncFolderOf(const std::string& path);
// The three in order.
bool WriteFileReplacing(const std::string& path, const void* bytes, std::size_t length);

} // namespace ZEL
