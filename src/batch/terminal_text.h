// Text bound for a terminal: no control byte of a plant title, a case label or a cell may reach it,
// so an escape sequence in a file can neither clear the screen nor retitle the window.
#pragma once

#include <string>
#include <string_view>

namespace brona::detail {

// Program text (a plant title, the results report, the range table) is code page 437, as the
// program's console shows it: every byte but printable ASCII and the line feed becomes the UTF-8
// of its glyph, as in the program's headless transcript.
std::string ProgramTextForTerminal(std::string_view bytes);

// Data text (CSV and JSON output, messages) is UTF-8: control bytes other than the line feed and
// the tab, and DEL, become their code page 437 glyph; C1 controls and bytes that are not UTF-8
// become U+FFFD. Printable UTF-8 passes unchanged.
std::string DataTextForTerminal(std::string_view bytes);

}  // namespace brona::detail
