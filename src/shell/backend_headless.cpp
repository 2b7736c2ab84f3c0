// Headless backend: keys from standard input, a transcript of the screen on standard output.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "shell/backends.h"
#include "shell/terminal_keys.h"

namespace brona::detail {

std::string TranscriptEntry(const Screen& s)
{
    std::string entry;
    size_t kept = 0;  // the entry up to the last line that shows anything
    for (int r = 0; r < screenRows; ++r) {
        int n = screenColumns;
        while (n > 0 && Cp437Glyph(s.cells[r][n - 1]) == U' ') --n;
        for (int c = 0; c < n; ++c) entry += Cp437Utf8(s.cells[r][c]);
        entry += '\n';
        if (n > 0) kept = entry.size();
    }
    entry.resize(kept);
    entry += "\f\n";
    return entry;
}

namespace {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int inFd, int outFd) : in_(inFd), out_(outFd) {}

    void Present(const Screen& s, PresentReason reason) override
    {
        if (reason == PresentReason::Refresh) return;
        std::string entry = TranscriptEntry(s);
        if (entry == last_) return;
        last_ = entry;
        WriteAll(entry);
    }

    int ReadKey() override
    {
        for (;;) {
            int c = NextByte();
            if (c < 0) return endOfInput;
            if (c == '\r') {
                pendingCr_ = true;  // a line feed right behind it belongs to the same Enter
                return 13;
            }
            if (c == '\n') {
                if (pendingCr_) {
                    pendingCr_ = false;
                    continue;
                }
                return 13;
            }
            pendingCr_ = false;
            return c;
        }
    }

    bool KeyWaiting() override { return false; }  // a script is not a person typing ahead

    void Tone(int, int) override {}

    void Finish(const Screen& s, const std::string&) override { Present(s, PresentReason::End); }

private:
    int NextByte()
    {
        if (ended_) return -1;
        unsigned char c;
        for (;;) {
            ssize_t n = read(in_, &c, 1);
            if (n == 1) return c;
            if (n < 0 && errno == EINTR) continue;
            ended_ = true;
            return -1;
        }
    }

    void WriteAll(const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = write(out_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a closed transcript does not stop the run
            done += static_cast<size_t>(n);
        }
    }

    int in_;
    int out_;
    bool ended_ = false;
    bool pendingCr_ = false;
    std::string last_;
};

}  // namespace

Backend* MakeHeadlessBackend(int inFd, int outFd)
{
    return new HeadlessBackend(inFd, outFd);
}

}  // namespace brona::detail
