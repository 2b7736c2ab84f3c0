// Where composed text goes, one line at a time: the screen and the printer of the program, a
// string of the batch tool, a test's list of lines.
#pragma once

#include <string>
#include <string_view>

namespace brona::detail {

// Takes lines of text: the program's bytes (code page 437, no NUL), without a line end.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Line(std::string_view text) = 0;
};

// The lines joined into one text, each followed by a line feed.
class TextLines final : public LineSink {
public:
    void Line(std::string_view text) override
    {
        text_ += text;
        text_ += '\n';
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Sends the text of a line LineWriter composed (its characters up to its marker, without the
// marker characters of a line that chose its own) to the sink.
void SendComposedLine(const char* line, LineSink& sink);

}  // namespace brona::detail
