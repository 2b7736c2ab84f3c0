// The printer destination of the run: the printer, nothing, the screen, or a new spool file.
#pragma once

#include <string>
#include <string_view>

#include "shell/console.h"
#include "text/line_sink.h"

namespace brona::detail {

// The command-line word as typed; "PRN" when empty, "NUL" for "CON".
extern char printerTarget[commandWordLength];

// 0 = set, 1 = name too long, 2 = spool file refused. Shows its messages with the teletype rules.
int SetPrinterDestination(std::string_view name);
void PrintText(std::string_view text);
// Each byte of line as itself (a NUL as a blank), then CR LF: PrintText of a text of markers it does
// not hold.
void PrintLiteralLine(std::string_view line);
// Shows the text on the screen, and prints it too while printing is on.
void DisplayAndPrint(std::string_view text);
void DisplayAndPrintLine(const char* line);  // DisplayAndPrint of an 80-character composed line

// Line sinks of the program, for lines of at most 80 characters (more are cut): every byte is shown
// and printed as itself (no marker), a NUL as a blank, and each line ends with a new line on the
// screen and CR LF on the printer.
class DisplayAndPrintSink final : public LineSink {  // DisplayAndPrint
public:
    void Line(std::string_view text) override;
};
class PrintSink final : public LineSink {  // PrintText: the printer only
public:
    void Line(std::string_view text) override;
};
void PrintFormFeed();
void PrintChar(char c);

// Forces the print setting for the life of the scope (the title screen, the range of cases) and puts
// it back after. A signal that ends the run meanwhile completes the spool file by the setting the user
// chose, as the exit sequence would after the scope.
class ForcedPrintSetting {
public:
    explicit ForcedPrintSetting(bool printing);
    ~ForcedPrintSetting();
    ForcedPrintSetting(const ForcedPrintSetting&) = delete;
    ForcedPrintSetting& operator=(const ForcedPrintSetting&) = delete;

private:
    bool chosen_;
};

// Completes an open spool file as the exit sequence does (a form feed while printing is on, the
// buffer, byte 26) without any message; safe in a signal handler.
void AbandonSpoolFile();

// A spool write (or its close) failed in this run: the file is cut short. Closing the file shows
// "spool failure - unable to write file"; nothing more is written to it.
bool SpoolWriteFailed();

// Ends the print job of the run (the printer receives what was printed when its job closes).
void FinishPrinting();

// Characters handed to the printer (destination PRN) go into this string instead of a print job
// (the batch tool, tests, benchmarks); nullptr prints again.
void CapturePrinter(std::string* sink);
// Ends any print job and closes any spool file without messages, back to the start state.
void ResetPrinterForTest();

}  // namespace brona::detail
