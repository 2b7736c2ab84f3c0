// The batch tool's --page file: the study page of a case list or of the range of cases
// (page/study_page.h), opened before the first case is solved, filled as the cases come, and
// written under its temporary name and renamed at the end, as every output of the tool is.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "batch/output.h"
#include "page/study_page.h"

namespace brona::detail {

class PageFile {
public:
    // Nothing is made for an empty path. others: the option and path of each other output, none of
    // which may be the page's file; "-" is refused, a page is a file.
    brona::Status Open(const std::string& path, bool force,
                       const std::vector<std::pair<const char*, std::string>>& others);
    bool wanted() const { return wanted_; }
    void StartCases(const Plant& plant, const std::string& plantName, const std::string& source,
                    const std::vector<InputColumn>& columns);
    void StartRange(const Plant& plant, const std::string& plantName);
    void Add(const Outcome& o) { if (wanted_) AddCaseToPage(page_, o); }
    void AddRange(const Outcome& o, int river) { if (wanted_) AddRangeCaseToPage(page_, o, river); }
    // Composes the page, writes it and renames it to its name.
    brona::Status Finish();

private:
    bool wanted_ = false;
    OutputFile file_;
    StudyPage page_;
};

}  // namespace brona::detail
