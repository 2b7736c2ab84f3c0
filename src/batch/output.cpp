#include "batch/output.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "batch/terminal_text.h"
#include "text/error_line.h"

namespace brona::detail {

namespace {

// What a signal handler may touch: fixed arrays, written before the handlers can need them.
constexpr int slots = 8;
constexpr int pathSize = 4096;
constexpr size_t stemKept = 16;       // bytes of the output's name in its temporary's
constexpr size_t extensionKept = 16;  // a longer extension chooses no format and is left out
char temporaries[slots][pathSize];
volatile sig_atomic_t used[slots];
volatile sig_atomic_t recordsOnStandardOutput = -1;  // -1: none go there

pthread_t mainThread;  // where the records are written

void EndRun(int signal)
{
    // a worker thread hands the signal to the thread that writes, so that the count of records
    // written is taken between two writes, not during one
    if (!pthread_equal(pthread_self(), mainThread)) {
        pthread_kill(mainThread, signal);
        return;
    }
    for (int i = 0; i < slots; ++i)
        if (used[i]) unlink(temporaries[i]);
    const long records = recordsOnStandardOutput;
    if (records >= 0 && signal != SIGPIPE) {
        // composed by hand: nothing that allocates or locks in a handler
        char text[96] = "brona-batch: interrupted: ";
        size_t n = std::strlen(text);
        char digits[24];
        size_t k = 0;
        long r = records;
        do digits[k++] = static_cast<char>('0' + r % 10), r /= 10;
        while (r > 0 && k < sizeof digits);
        while (k > 0) text[n++] = digits[--k];
        const char tail[] = " cases written to standard output\n";
        std::memcpy(text + n, tail, sizeof tail - 1);
        n += sizeof tail - 1;
        ssize_t ignored = write(2, text, n);
        (void)ignored;
    }
    _exit(128 + signal);
}

bool WriteAll(int fd, const char* data, size_t n, int& error)
{
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

brona::Status Refused(const std::string& message)
{
    return StatusOf(brona::ErrorCode::outputError, message);
}

bool IsStandardOutput(const std::string& path)
{
    return path.empty() || path == "-";
}

}  // namespace

void InstallOutputSignalHandlers()
{
    mainThread = pthread_self();
    // a reader that goes away (| head) ends the run quietly, as an interruption does: status 141
    const int ending[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction action {};
    action.sa_handler = EndRun;
    sigemptyset(&action.sa_mask);
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int s : ending) {
        sigaction(s, &action, nullptr);
        sigaddset(&unblock, s);
    }
    // a file-size limit is a write error, reported with the temporary file removed
    signal(SIGXFSZ, SIG_IGN);
    // blocked by whoever started us, a SIGPIPE would stay pending and the write fail with EPIPE
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

brona::Status OutputFile::Allowed(const std::string& path, bool force)
{
    if (IsStandardOutput(path)) return brona::Status{};
    struct stat st;
    if (!force && lstat(path.c_str(), &st) == 0)
        return Refused(path + ": exists (--force replaces it)");
    if (force && stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Refused(path + ": not a regular file");
    return brona::Status{};
}

brona::Status OutputFile::Open(const std::string& path, bool force)
{
    path_ = path;
    force_ = force;
    if (IsStandardOutput(path)) {
        fd_ = 1;
        standardOutput_ = true;
        terminal_ = isatty(1) != 0;
        return brona::Status{};
    }
    if (brona::Status allowed = Allowed(path, force); !allowed.ok()) return allowed;
    namespace fs = std::filesystem;
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string ext = target.extension().string();
    // the extension stays last: a plotting library may choose its format by it. The name is kept
    // short (at most 48 bytes), so that a name near the 255 bytes a folder allows has a temporary
    if (ext.size() > extensionKept) ext.clear();
    const std::string stem = target.stem().string().substr(0, stemKept);
    std::string pattern = dir + "/." + stem + ".partial-XXXXXX" + ext;
    if (pattern.size() >= pathSize)
        return Refused(path + ": name too long");
    for (int i = 0; i < slots; ++i)
        if (!used[i]) {
            slot_ = i;
            break;
        }
    if (slot_ < 0)
        return Refused(path + ": too many outputs");
    std::strcpy(temporaries[slot_], pattern.c_str());
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    fd_ = mkstemps(temporaries[slot_], static_cast<int>(ext.size()));
    int openError = errno;
    if (fd_ >= 0) used[slot_] = 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (fd_ < 0) {
        slot_ = -1;
        return Refused(path + ": " + std::strerror(openError));
    }
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
    // mkstemps makes the file private (0600): give it the mode of the file it replaces, or the
    // mode a new file gets under the umask
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        fchmod(fd_, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
    temporary_ = temporaries[slot_];
    return brona::Status{};
}

void OutputFile::Write(const std::string& bytes)
{
    FlushRecords();
    WriteBytes(bytes);
}

void OutputFile::WriteBytes(const std::string& bytes)
{
    if (fd_ < 0 || failed_) return;
    if (terminal_) {
        const std::string shown = programText_ ? ProgramTextForTerminal(bytes) : DataTextForTerminal(bytes);
        if (!WriteAll(fd_, shown.data(), shown.size(), error_)) failed_ = true;
        return;
    }
    if (!WriteAll(fd_, bytes.data(), bytes.size(), error_)) failed_ = true;
}

void OutputFile::CountRecords()
{
    if (standardOutput_) recordsOnStandardOutput = 0;
}

void OutputFile::AddRecord(const std::string& bytes)
{
    held_ += bytes;
    ++heldRecords_;
}

bool OutputFile::FlushRecords()
{
    if (heldRecords_ == 0) return !failed_;
    if (!standardOutput_ || recordsOnStandardOutput < 0) {
        WriteBytes(held_);
    } else {
        // the ending signals held back from the write to the count, so that the count is of what
        // the reader has: a record written and not yet counted is never left
        sigset_t ending, previous;
        sigemptyset(&ending);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&ending, s);
        pthread_sigmask(SIG_BLOCK, &ending, &previous);
        WriteBytes(held_);
        if (!failed_) recordsOnStandardOutput = static_cast<sig_atomic_t>(recordsOnStandardOutput + heldRecords_);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    held_.clear();
    heldRecords_ = 0;
    return !failed_;
}

brona::Status OutputFile::Commit()
{
    auto outcome = [this](const std::string& name) {
        return failed_ ? Refused(name + ": " + std::strerror(error_)) : brona::Status{};
    };
    FlushRecords();
    const std::string name = IsStandardOutput(path_) ? "standard output" : path_;
    if (standardOutput_) {
        fd_ = -1;
        recordsOnStandardOutput = -1;
        return outcome(name);
    }
    if (fd_ < 0) return Refused(std::string());  // never opened
    if (!failed_ && fsync(fd_) != 0 && errno != EINVAL) failed_ = true, error_ = errno;
    if (close(fd_) != 0 && !failed_) failed_ = true, error_ = errno;
    fd_ = -1;
    if (!failed_ && force_ && rename(temporary_.c_str(), path_.c_str()) != 0) failed_ = true, error_ = errno;
    if (!failed_ && !force_ && link(temporary_.c_str(), path_.c_str()) != 0) {
        // a file that appeared meanwhile is never replaced; without hard links, look first
        int linkError = errno;
        struct stat st;
        bool noLinks = linkError == EPERM || linkError == ENOTSUP || linkError == ENOSYS;
        if (noLinks && lstat(path_.c_str(), &st) != 0) {
            if (rename(temporary_.c_str(), path_.c_str()) != 0) failed_ = true, error_ = errno;
        } else {
            failed_ = true;
            error_ = noLinks ? EEXIST : linkError;
        }
    }
    unlink(temporary_.c_str());  // gone already after a rename
    used[slot_] = 0;
    slot_ = -1;
    return outcome(name);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0 && !standardOutput_) close(fd_);
    if (slot_ >= 0) {
        unlink(temporary_.c_str());
        used[slot_] = 0;
    }
}

bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea), pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (!ea && !eb && pa == pb) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace brona::detail
