// Plant file access: one open file at a time, read and written line by line through one buffer;
// the directory search that lists the plant files.
#include "plant/plant_file.h"

#include <dirent.h>
#include <limits.h>
#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plant/plant_lines.h"
#include "record/plant.h"
#include "shell/end_signals.h"
#include "text/text.h"

namespace brona::detail {

namespace {

constexpr int bufferSize = 1024;
constexpr int pathSize = 65;        // 64 characters and the closing NUL
constexpr int maxPathCharacters = 64;
constexpr int extensionLength = 3;  // characters kept after the last '.'
constexpr int maxLinks = 40;        // symbolic links followed to the file a save writes, as the system does

struct OpenFile {
    bool open = false;
    bool writing = false;
    int handle = -1;                // reading: the file; writing: the temporary file, once created
    int16_t lines = 0;              // lines read or written since the open
    unsigned char buffer[bufferSize];
    int position = 0;               // reading: next byte to take; writing: bytes waiting
    int filled = 0;                 // reading: bytes of the last fill
    bool ended = false;             // reading: the last fill reached the file's end
    char path[PATH_MAX];            // the target as handed to the system; writing: past any links
    // writing only
    char temporary[PATH_MAX + 16];  // the temporary file beside the target, empty until created
    bool finished = false;          // EndPlantFileOutput has run (successfully or not)
    bool targetExists = false;
    struct stat target {};           // the target's mode and owner, when it exists
};

OpenFile file;

int SystemError()
{
    return errno != 0 ? errno : EIO;
}

// Name to path: up to the first blank (or NUL), three characters after the last '.', or 64 characters.
void PathFromName(const char* name, char* path)
{
    std::memset(path, 0, pathSize);
    int copied = 0;
    int afterDot = -1;
    for (int i = 0; i < fileNameLength && copied < maxPathCharacters; ++i) {
        char c = name[i];
        if (c == ' ' || c == '\0') break;
        path[copied++] = c;
        if (c == '.')
            afterDot = 0;
        else if (afterDot >= 0 && ++afterDot == extensionLength)
            break;
    }
}

bool IsRegular(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The directory part of a path ("." when it has none) and its last component.
void SplitPath(const char* path, std::string& directory, std::string& base)
{
    std::string whole(path);
    size_t slash = whole.rfind('/');
    if (slash == std::string::npos) {
        directory.assign(1, '.');
        base = whole;
    } else {
        directory = slash == 0 ? std::string("/") : whole.substr(0, slash);
        base = whole.substr(slash + 1);
    }
}

std::string Join(const std::string& directory, const std::string& base)
{
    if (directory == ".") return base;
    if (directory == "/") return "/" + base;
    return directory + "/" + base;
}

// The file a name means on a host whose names are case-sensitive: an existing regular file whose name
// matches ignoring case (the exact spelling first, then the first in name order); else any existing
// entry of that name, so that opening it reports why it cannot be used; else the upper-case name.
void ResolvePath(char* path)
{
    std::string directory;
    std::string base;
    SplitPath(path, directory, base);
    if (base.empty()) return;
    std::vector<std::string> matches;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir))
            if (strcasecmp(entry->d_name, base.c_str()) == 0) matches.emplace_back(entry->d_name);
        closedir(dir);
    }
    std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
        if ((a == base) != (b == base)) return a == base;
        return a < b;
    });
    std::string chosen;
    for (const std::string& m : matches)
        if (IsRegular(Join(directory, m))) {
            chosen = m;
            break;
        }
    if (chosen.empty() && Exists(path)) return;  // the exact entry, whatever it is
    if (chosen.empty() && !matches.empty()) chosen = matches.front();
    if (chosen.empty()) {
        chosen = base;
        UpperCase(chosen.data(), static_cast<int>(chosen.size()));
    }
    std::string resolved = Join(directory, chosen);
    if (resolved.size() > static_cast<size_t>(maxPathCharacters)) return;
    std::memset(path, 0, pathSize);
    std::memcpy(path, resolved.data(), resolved.size());
}

// Saving over a symbolic link writes the file it points to, through a chain of links, so that the
// link stays; a link to a file not made yet makes it. A loop of links is left for stat to report.
int FollowLinks(char* path)
{
    std::string current(path);
    for (int links = 0; links < maxLinks; ++links) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char target[PATH_MAX];
        ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) break;
        target[n] = '\0';
        std::string directory;
        std::string base;
        SplitPath(current.c_str(), directory, base);
        current = target[0] == '/' ? std::string(target) : Join(directory, target);
    }
    if (current.size() >= PATH_MAX) return ENAMETOOLONG;
    std::memcpy(path, current.c_str(), current.size() + 1);
    return 0;
}

int OpenForReading()
{
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; only regular files are read
    int fd = open(file.path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SystemError();
    struct stat info;
    int status = 0;
    if (fstat(fd, &info) != 0)
        status = SystemError();
    else if (!S_ISREG(info.st_mode))
        status = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (status != 0) {
        close(fd);
        return status;
    }
    file.handle = fd;
    return 0;
}

// Checks that the target can be written as the system would let it be: an existing regular file
// that opens for writing, or a directory where a new file may be created. Nothing is changed yet.
int CheckWritable()
{
    if (stat(file.path, &file.target) == 0) {
        if (!S_ISREG(file.target.st_mode)) return S_ISDIR(file.target.st_mode) ? EISDIR : EINVAL;
        int fd = open(file.path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return SystemError();
        close(fd);
        file.targetExists = true;
        return 0;
    }
    if (errno != ENOENT) return SystemError();
    std::string directory;
    std::string base;
    SplitPath(file.path, directory, base);
    if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return SystemError();
    return 0;
}

// The temporary file beside the target, with the target's permissions (or the usual ones of a new file).
int CreateTemporary()
{
    std::string directory;
    std::string base;
    SplitPath(file.path, directory, base);
    std::string pattern = Join(directory, "." + base + ".XXXXXX");
    if (pattern.size() >= sizeof file.temporary) return ENAMETOOLONG;
    std::memcpy(file.temporary, pattern.c_str(), pattern.size() + 1);
    int fd = CreateSaveTemporary(file.temporary);  // a signal that ends the run removes it
    if (fd < 0) {
        int status = SystemError();
        file.temporary[0] = '\0';
        return status;
    }
    mode_t mode;
    if (file.targetExists) {
        mode = file.target.st_mode & 07777;
        if (fchown(fd, file.target.st_uid, file.target.st_gid) != 0) {
            // only a privileged process may give the file away; it then keeps its own owner
        }
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    file.handle = fd;
    return 0;
}

// Writes the waiting bytes; a short write that makes no progress gives 7.
int Flush()
{
    if (file.position == 0) return 0;
    if (file.handle < 0) {
        int status = CreateTemporary();
        if (status != 0) return status;
    }
    int done = 0;
    while (done < file.position) {
        ssize_t n = write(file.handle, file.buffer + done, static_cast<size_t>(file.position - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError();
        }
        if (n == 0) return 7;
        done += static_cast<int>(n);
    }
    file.position = 0;
    return 0;
}

int PutBytes(const char* bytes, int n)
{
    for (int i = 0; i < n; ++i) {
        if (file.position == bufferSize) {
            int status = Flush();
            if (status != 0) return status;
        }
        file.buffer[file.position++] = static_cast<unsigned char>(bytes[i]);
    }
    return 0;
}

// Fills the buffer with up to 1024 bytes; returns the count or -1 with errno set.
int Fill()
{
    int got = 0;
    while (got < bufferSize) {
        ssize_t n = read(file.handle, file.buffer + got, static_cast<size_t>(bufferSize - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

void CountLine()
{
    if (file.lines < INT16_MAX) ++file.lines;
}

void Reset()
{
    file.open = false;
    file.writing = false;
    file.handle = -1;
    file.lines = 0;
    file.position = bufferSize;
    file.filled = 0;
    file.ended = false;
    file.temporary[0] = '\0';
    ForgetSaveTemporary();
    file.finished = false;
    file.targetExists = false;
}

}  // namespace

int OpenPlantFile(const char* name, int mode)
{
    if (file.open || name[0] == ' ' || name[0] == '\0') return 1;
    Reset();
    PathFromName(name, file.path);
    ResolvePath(file.path);
    errno = 0;
    int status;
    if (mode < 0) {
        status = OpenForReading();
    } else {
        status = FollowLinks(file.path);
        if (status == 0) status = CheckWritable();
        file.writing = true;
        file.position = 0;
    }
    if (status != 0) {
        Reset();
        return status;
    }
    file.open = true;
    return 0;
}

namespace {

// The next line into destination; with stopWhenFull, reading ends once length characters are stored
// and the rest of the line stays unread.
int ReadLine(char* destination, int length, bool stopWhenFull, bool& endOfFile, int& stored)
{
    endOfFile = false;
    stored = 0;
    if (!file.open || file.writing) return 1;
    CountLine();
    for (;;) {
        if (file.position >= bufferSize) {
            if (file.ended) return 1;
            errno = 0;
            int got = Fill();
            if (got < 0) return SystemError();
            file.filled = got;
            file.position = 0;
            if (got < bufferSize) {
                file.ended = true;
                file.buffer[got] = plantFileEnd;
            }
        }
        // the buffer up to its end, or up to the end byte put behind the file's last bytes
        int end = file.ended ? file.filled + 1 : bufferSize;
        std::string_view bytes(reinterpret_cast<const char*>(file.buffer) + file.position,
                               static_cast<size_t>(end - file.position));
        size_t used = 0;
        LineScan scan = ScanPlantLine(bytes, used, destination, length, stored, stopWhenFull);
        file.position += static_cast<int>(used);
        switch (scan) {
        case LineScan::fileEnd:
            // the position stays on the end byte, so any later read reports the end again
            endOfFile = true;
            return 0;
        case LineScan::line:
        case LineScan::full:
            return 0;
        case LineScan::moreBytes:
            break;
        }
    }
}

}  // namespace

int ReadPlantLine(char* destination, int length, bool& endOfFile, int& stored)
{
    return ReadLine(destination, length, false, endOfFile, stored);
}

int ReadPlantLineStart(char* destination, int length, bool& endOfFile, int& stored)
{
    return ReadLine(destination, length, true, endOfFile, stored);
}

int ReadPlantFileLines(std::string& bytes, int maxLines)
{
    bytes.clear();
    char line[lineLength];
    for (int n = 0; n < maxLines; ++n) {
        bool endOfFile = false;
        int stored = 0;
        int status = ReadLine(line, lineLength, false, endOfFile, stored);
        if (status != 0) return status;
        bytes.append(line, static_cast<size_t>(stored));
        if (endOfFile) return 0;
        bytes += '\r';
    }
    return 0;
}

int WritePlantLine(const char* text, int length)
{
    if (!file.open || !file.writing || file.finished) return 1;
    CountLine();
    errno = 0;
    std::string_view written = WrittenLineText(text, length);
    int status = PutBytes(written.data(), static_cast<int>(written.size()));
    if (status == 0) status = PutBytes(plantLineEnd.data(), static_cast<int>(plantLineEnd.size()));
    return status;
}

namespace {

// Writes out the buffer, flushes the file to the disk and puts it in place of the target.
int FinishOutput()
{
    int status = Flush();
    if (status != 0) return status;
    if (fsync(file.handle) != 0) return SystemError();
    int fd = file.handle;
    file.handle = -1;
    if (close(fd) != 0) return SystemError();
    if (rename(file.temporary, file.path) != 0) return SystemError();
    file.temporary[0] = '\0';
    // make the new name durable too; the file is in place whatever this says
    std::string directory;
    std::string base;
    SplitPath(file.path, directory, base);
    int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return 0;
}

}  // namespace

int EndPlantFileOutput()
{
    if (!file.open || !file.writing || file.finished) return 1;
    file.finished = true;
    errno = 0;
    const char end = static_cast<char>(plantFileEnd);
    int status = PutBytes(&end, 1);
    return status != 0 ? status : FinishOutput();
}

int WritePlantFile(std::string_view bytes)
{
    if (!file.open || !file.writing || file.finished) return 1;
    file.finished = true;
    errno = 0;
    int status = PutBytes(bytes.data(), static_cast<int>(bytes.size()));
    return status != 0 ? status : FinishOutput();
}

void ClosePlantFile()
{
    if (!file.open) return;
    if (file.handle >= 0) close(file.handle);
    if (file.writing && file.temporary[0] != '\0') unlink(file.temporary);
    Reset();
}

bool PlantFileExists(const char* name)
{
    if (name[0] == ' ' || name[0] == '\0') return false;
    char path[pathSize];
    PathFromName(name, path);
    ResolvePath(path);
    return IsRegular(path);
}

namespace {

// The names of the last FindFirstFile, in name order, and the next one to hand out.
std::vector<std::string> foundNames;
size_t nextFound = 0;

bool IsAsciiAlnum(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A name of the plant-file form: 1 to 8 letters or digits, '.', then the extension (any case).
bool MatchesPlantForm(const char* entry, const std::string& extension)
{
    const char* dot = std::strchr(entry, '.');
    if (dot == nullptr) return false;
    size_t base = static_cast<size_t>(dot - entry);
    if (base < 1 || base > static_cast<size_t>(plantBaseLength)) return false;
    for (size_t i = 0; i < base; ++i)
        if (!IsAsciiAlnum(entry[i])) return false;
    return strcasecmp(dot + 1, extension.c_str()) == 0;
}

void HandOutNext(char* name)
{
    FillBytes(name, fileNameLength, ' ');
    if (nextFound >= foundNames.size()) return;
    const std::string& found = foundNames[nextFound++];
    MoveBytes(name, found.data(), static_cast<int>(found.size()));
}

}  // namespace

void FindFirstFile(char* name)
{
    // the pattern is "*.EXT"
    int patternLength = TrimmedLength(name, fileNameLength);
    std::string pattern(name, static_cast<size_t>(patternLength));
    std::string extension = pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 ? pattern.substr(2) : "";
    EndFileSearch();
    if (DIR* dir = opendir(".")) {
        while (dirent* entry = readdir(dir)) {
            if (!MatchesPlantForm(entry->d_name, extension)) continue;
            if (!IsRegular(entry->d_name)) continue;
            std::string upper = entry->d_name;
            UpperCase(upper.data(), static_cast<int>(upper.size()));
            foundNames.push_back(upper);
        }
        closedir(dir);
    }
    // names that differ only in letter case open the same file: list it once
    std::sort(foundNames.begin(), foundNames.end());
    foundNames.erase(std::unique(foundNames.begin(), foundNames.end()), foundNames.end());
    HandOutNext(name);
}

void FindNextFile(char* name)
{
    HandOutNext(name);
}

void EndFileSearch()
{
    foundNames.clear();
    nextFound = 0;
}

}  // namespace brona::detail
