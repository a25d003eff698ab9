/*
 * Builds a pack image in memory and writes it to disk. AddFile and AddFolder collect entries and
 * folder names, checking each name as it arrives. Build sorts the entries and rejects duplicate
 * names, then writes a 16-byte header, one 264-byte record per entry, a length-prefixed XML
 * listing of the directory tree and every entry's bytes in record order. Entries from AddFile
 * carry their bytes, while those from AddFolder carry a disk path and the size seen when listed,
 * and are read only during Build. WriteTo runs Build and replaces the target through a temporary
 * file.
 */
#include "PackWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <system_error>
#include <unistd.h>

namespace ZEL::tools
{

namespace
{

// The header holds the seven magic bytes and a zero byte, then the version at offset 8 and the
// record area's byte count at offset 12, each as a little-endian 32-bit value.
constexpr size_t kHeaderSize = 16;
constexpr size_t kNameSize = 256;
// A record is the 256-byte name field followed by the entry's 32-bit size and its 32-bit offset in
// the pack: 256 + 4 + 4 = 264.
constexpr size_t kRecordSize = 264;
// The reader drops the last character of every stored name.
constexpr char kExtraCharacter = '~';

// Writes value little-endian at a position that must already exist in out; 264 becomes the bytes
// 08 01 00 00.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
    out[at + 2] = static_cast<uint8_t>(value >> 16);
    out[at + 3] = static_cast<uint8_t>(value >> 24);
}

// Names the reader gives back unchanged: "/" between non-empty folders, no "\", no "." or "..".
bool CheckName(const std::string& name, std::string& error)
{
    if (name.empty() || name.size() > CPackWriter::kMaxNameLength)
    {
        error =
            "name is empty or longer than " + std::to_string(CPackWriter::kMaxNameLength) + " bytes: " + name;
        return false;
    }
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
    {
        error = "name holds a zero byte or a backslash: " + name;
        return false;
    }
    // Splits on each "/" and checks every part, so "a/b" passes with "a" and "b", while "a/"
    // leaves an empty last part and fails; the loop ends once start steps past the end, which end
    // + 1 of the last part always does.
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
        {
            error = "name has an empty, \".\" or \"..\" folder: " + name;
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string ParentOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string LeafOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Gathers pugixml's output into a string so the listing's length is known before it is placed in
// the pack.
struct SStringWriter : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

bool CPackWriter::AddFile(const std::string& name, const std::string& bytes, std::string& error)
{
    SSource source;
    source.name = name;
    source.bytes = bytes;
    source.size = bytes.size();
    return Add(std::move(source), error);
}

// Only the name is checked here; a name added twice passes and is rejected later by Build after
// sorting.
bool CPackWriter::Add(SSource source, std::string& error)
{
    if (!CheckName(source.name, error))
    {
        return false;
    }
    m_Files.push_back(std::move(source));
    return true;
}

bool CPackWriter::AddFolder(const std::string& folder, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    if (!fs::is_directory(folder, code))
    {
        error = "not a folder: " + folder;
        return false;
    }
    const fs::path root(folder);
    // Listing errors land in code and end the loop; they are reported after it, so a listing that
    // fails part-way returns false with the entries met so far already added.
    fs::recursive_directory_iterator it(root, code);
    for (const fs::recursive_directory_iterator end; !code && it != end; it.increment(code))
    {
        const fs::path relative = it->path().lexically_relative(root);
        std::error_code typeCode;
        // Folders are kept by name so that empty ones still appear in the listing; their names
        // pass the same check as file names.
        if (it->is_directory(typeCode))
        {
            std::string name = relative.generic_string();
            if (!CheckName(name, error))
            {
                return false;
            }
            m_Folders.insert(std::move(name));
            continue;
        }
        // Anything that is neither a directory nor a regular file is skipped.
        if (!it->is_regular_file(typeCode))
        {
            continue;
        }
        SSource source;
        source.name = relative.generic_string();
        source.diskPath = it->path().string();
        // The size is taken now and written into the record by Build, which compares the bytes it
        // later reads against it.
        source.size = it->file_size(typeCode);
        if (typeCode)
        {
            error = "cannot read the size of " + source.diskPath + ": " + typeCode.message();
            return false;
        }
        if (!Add(std::move(source), error))
        {
            return false;
        }
    }
    if (code)
    {
        error = "cannot list " + folder + ": " + code.message();
        return false;
    }
    return true;
}

bool CPackWriter::Build(std::vector<uint8_t>& pack, std::string& error) const
{
    // Sorting pointers leaves m_Files untouched so Build can stay const; once sorted, equal names
    // sit side by side, where adjacent_find catches them.
    std::vector<const SSource*> files;
    files.reserve(m_Files.size());
    for (const SSource& file : m_Files)
    {
        files.push_back(&file);
    }
    std::sort(files.begin(), files.end(),
              [](const SSource* a, const SSource* b) { return a->name < b->name; });
    const auto twice = std::adjacent_find(
        files.begin(), files.end(), [](const SSource* a, const SSource* b) { return a->name == b->name; });
    if (twice != files.end())
    {
        error = "name added twice: " + (*twice)->name;
        return false;
    }

    // Every folder lists its files and sub-folders, sorted like a listing of the disk.
    std::map<std::string, std::set<std::string>> directories;
    // The root is always listed, even when the pack holds nothing.
    directories[""];
    // Registers a folder and each of its ancestors: for "a/b" it creates entries for "a/b" and
    // "a", adds "b" to "a" and "a" to the root, stopping at the empty name.
    auto addFolder = [&directories](const std::string& folder)
    {
        std::string child = folder;
        while (!child.empty())
        {
            const std::string parent = ParentOf(child);
            directories[child];
            directories[parent].insert(LeafOf(child));
            child = parent;
        }
    };
    for (const std::string& folder : m_Folders)
    {
        addFolder(folder);
    }
    for (const SSource* file : files)
    {
        const std::string parent = ParentOf(file->name);
        addFolder(parent);
        directories[parent].insert(LeafOf(file->name));
    }

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("pack");
    // std::map and std::set keep directories and their names sorted, so the same input gives the
    // same listing; sub-folders and files alike are written as file elements.
    for (const auto& [folder, names] : directories)
    {
        pugi::xml_node directory = root.append_child("directory");
        directory.append_attribute("name") = folder.c_str();
        for (const std::string& name : names)
        {
            directory.append_child("file").append_attribute("name") = name.c_str();
        }
    }
    SStringWriter listing;
    document.save(listing, "", pugi::format_raw, pugi::encoding_utf8);

    // Sizes and offsets are stored in 32 bits, so the pack must stay below 4 GiB; with two entries
    // the records take 528 bytes and the listing's length goes at offset 16 + 528 = 544.
    const uint64_t recordBytes = static_cast<uint64_t>(files.size()) * kRecordSize;
    uint64_t total = kHeaderSize + recordBytes + 4 + listing.text.size();
    for (const SSource* file : files)
    {
        total += file->size;
    }
    if (recordBytes > INT32_MAX || total > UINT32_MAX)
    {
        error = "the pack would be larger than 4 GiB";
        return false;
    }

    pack.clear();
    pack.reserve(static_cast<size_t>(total));
    // Zero-filling the header and records leaves byte 7 zero and every name terminated: a 254-byte
    // name plus the extra character fills 255 of its 256 bytes.
    pack.resize(static_cast<size_t>(kHeaderSize + recordBytes + 4), 0);
    std::copy_n("ZELPACK", 7, pack.begin());
    PutU32(pack, 8, 1);
    PutU32(pack, 12, static_cast<uint32_t>(recordBytes));
    PutU32(pack, kHeaderSize + recordBytes, static_cast<uint32_t>(listing.text.size()));
    pack.insert(pack.end(), listing.text.begin(), listing.text.end());

    size_t record = kHeaderSize;
    // Records and data follow the same sorted order, so each record's offset is the pack size just
    // before that entry's bytes are appended.
    for (const SSource* file : files)
    {
        const std::string stored = file->name + kExtraCharacter;
        std::copy(stored.begin(), stored.end(), pack.begin() + static_cast<std::ptrdiff_t>(record));
        PutU32(pack, record + kNameSize, static_cast<uint32_t>(file->size));
        PutU32(pack, record + kNameSize + 4, static_cast<uint32_t>(pack.size()));
        record += kRecordSize;

        if (file->diskPath.empty())
        {
            pack.insert(pack.end(), file->bytes.begin(), file->bytes.end());
            continue;
        }
        std::ifstream in(file->diskPath, std::ios::binary);
        const size_t before = pack.size();
        pack.insert(pack.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the stream failed without end of file, which is
        // reported here.
        if (!in.good() && !in.eof())
        {
            error = "cannot read " + file->diskPath;
            return false;
        }
        // A size other than the one already written into the record would shift every later
        // offset, so the build stops.
        if (pack.size() - before != file->size)
        {
            error = "file changed while packing: " + file->diskPath;
            return false;
        }
    }
    return true;
}

bool CPackWriter::WriteTo(const std::string& path, std::string& error) const
{
    std::vector<uint8_t> pack;
    if (!Build(pack, error))
    {
        return false;
    }
    // The pack is written in full, flushed and synced before the rename, so path holds either its
    // earlier contents or the whole new pack; on any failure the temporary file is removed.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot create " + temporary;
        return false;
    }
    const bool written = std::fwrite(pack.data(), 1, pack.size(), file) == pack.size() &&
                         std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace ZEL::tools
