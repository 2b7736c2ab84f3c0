/*
 * Streams a CSV case list row by row, or hands out rows already in memory through the same calls.
 * Bytes pass from the descriptor through FdBuffer and an istream to CsvReader, and CaseList
 * numbers the records that come out. Open creates that chain, so it must succeed before rows,
 * readiness or progress are asked for. The parser sees end of input, cancellation and a failed
 * read alike as the end; the errno kept in the buffer is what turns a failure into an error
 * status.
 */
#include "study/case_list.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>

#include "text/error_line.h"

namespace brona::detail {

// The bytes of a file or of standard input through read(2), so that a case list is never held
// whole; a few bytes stay behind each refill for the reader's putback. A byte on the cancel pipe
// ends the wait for more, as the end of the input does.
class FdBuffer : public std::streambuf {
public:
    FdBuffer(int fd, int cancel) : fd_(fd), cancel_(cancel) { setg(buffer_, buffer_ + keep, buffer_ + keep); }
    ~FdBuffer() override
    {
        // Descriptor 0 is standard input, which belongs to the process and stays open.
        if (fd_ > 0) close(fd_);
    }
    FdBuffer(const FdBuffer&) = delete;
    FdBuffer& operator=(const FdBuffer&) = delete;
    uint64_t consumed() const { return read_ - static_cast<uint64_t>(egptr() - gptr()); }
    int error() const { return error_; }
    // bytes read and not yet taken: the next row may be had without a read
    bool buffered() const { return gptr() < egptr(); }

protected:
    int_type underflow() override
    {
        // Up to 8 bytes already taken move to just before the refill point. After short reads the
        // two ranges can overlap (5 bytes from offset 5 to offset 3), hence memmove.
        const size_t kept = std::min<size_t>(keep, static_cast<size_t>(gptr() - eback()));
        std::memmove(buffer_ + keep - kept, gptr() - kept, kept);
        pollfd p[2] = {{fd_, POLLIN, 0}, {cancel_, POLLIN, 0}};
        while (poll(p, 2, -1) < 0 && errno == EINTR) {}
        // Checked before reading, and the byte is never drained, so every later refill ends here
        // too. With no pipe the descriptor is -1, which poll ignores.
        if (p[1].revents != 0) return traits_type::eof();
        ssize_t n;
        do n = read(fd_, buffer_ + keep, sizeof buffer_ - keep);
        while (n < 0 && errno == EINTR);
        if (n < 0) error_ = errno;
        if (n <= 0) return traits_type::eof();
        read_ += static_cast<uint64_t>(n);
        setg(buffer_ + keep - kept, buffer_ + keep, buffer_ + keep + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    static constexpr size_t keep = 8;
    int fd_;
    int cancel_;
    int error_ = 0;
    uint64_t read_ = 0;
    char buffer_[keep + 65536];
};

CaseList::CaseList()
{
    if (pipe2(cancel_, O_CLOEXEC) != 0) cancel_[0] = cancel_[1] = -1;
}

CaseList::~CaseList()
{
    // The reader uses the stream, the stream the buffer, and the buffer polls the pipe, so they go
    // in that order.
    reader_.reset();
    in_.reset();
    buffer_.reset();
    for (int fd : cancel_)
        if (fd >= 0) close(fd);
}

brona::Status CaseList::Open(const std::string& path, CsvRow& header)
{
    auto refused = [](const std::string& message) { return StatusOf(brona::ErrorCode::fileError, message); };
    name_ = path == "-" ? "standard input" : path;
    int fd = 0;
    if (path != "-") {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            // Taken before close, which may overwrite errno.
            const std::string why = std::strerror(errno);
            if (fd >= 0) close(fd);
            return refused(path + ": cannot be read (" + why + ")");
        }
        if (S_ISDIR(st.st_mode)) {
            close(fd);
            return refused(path + ": is a folder, not a case list");
        }
        if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
    }
    buffer_ = std::make_unique<FdBuffer>(fd, cancel_[0]);
    in_ = std::make_unique<std::istream>(buffer_.get());
    reader_ = std::make_unique<CsvReader>(*in_);
    std::string error;
    // A read failing inside the header may still yield a row, so the error is checked even on
    // success.
    if (!reader_->Next(header, error) || !ReadError().empty()) {
        const std::string failed = ReadError();
        return refused(failed.empty() ? name_ + ": no header row" : failed);
    }
    if (!error.empty()) return refused(name_ + ", line " + std::to_string(reader_->rowLine()) + ": " + error);
    return brona::Status{};
}

bool CaseList::Next(ListRow& row)
{
    for (;;) {
        row = ListRow();
        if (!reader_->Next(row.cells, row.error)) {
            const std::string failed = ReadError();
            if (!failed.empty()) status_ = StatusOf(brona::ErrorCode::fileError, failed);
            return false;
        }
        // A blank line parses as one empty cell; it is skipped without using up a row number.
        if (row.cells.size() == 1 && row.cells[0].empty() && row.error.empty()) continue;
        // The header is row 1, so the first record gets place 0 and row 2.
        row.place = static_cast<size_t>(records_);
        row.row = ++records_ + 1;
        row.line = reader_->rowLine();
        return true;
    }
}

// Wakes a reader blocked in poll on another thread; rows already buffered can still be read.
void CaseList::Cancel()
{
    const char byte = 0;
    if (cancel_[1] >= 0 && write(cancel_[1], &byte, 1) < 0) {}
}

double CaseList::Fraction() const
{
    return size_ > 0 ? static_cast<double>(buffer_->consumed()) / static_cast<double>(size_) : -1.0;
}

std::string CaseList::ReadError() const
{
    if (buffer_->error() == 0) return std::string();
    return name_ + ": " + std::strerror(buffer_->error()) + " while reading it";
}

// True does not promise a whole row: buffered bytes may end mid-record, and Next then waits for
// the rest.
bool CaseList::Ready() const
{
    return size_ > 0 || buffer_->buffered();  // a regular file never makes a read wait
}

bool HeldRows::Next(ListRow& row)
{
    if (next_ >= rows_.size()) return false;
    // Moved out, so the rows can be gone through only once.
    row = std::move(rows_[next_]);
    row.place = next_++;
    return true;
}

double HeldRows::Fraction() const
{
    return rows_.empty() ? 1.0 : static_cast<double>(next_) / static_cast<double>(rows_.size());
}

// Rows are appended, malformed ones included; after a read failure those read before it remain in
// rows.
brona::Status ReadCaseList(const std::string& path, CsvRow& header, std::vector<ListRow>& rows)
{
    CaseList list;
    if (brona::Status opened = list.Open(path, header); !opened.ok()) return opened;
    for (ListRow r; list.Next(r);) rows.push_back(std::move(r));
    return list.status();
}

}  // namespace brona::detail
