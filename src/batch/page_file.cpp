#include "batch/page_file.h"

namespace brona::detail {

namespace {

// the project's version, as CMakeLists.txt names it
constexpr char generator[] = "brona-batch " BRONA_VERSION;

void Begin(StudyPage& page, const std::string& plantName)
{
    page.plantName = plantName;
    page.generator = generator;
}

}  // namespace

bool PageFile::Open(const std::string& path, bool force, const std::vector<std::pair<const char*, std::string>>& others,
                    std::string& message)
{
    if (path.empty()) return true;
    if (path == "-") {
        message = "--page -: a page is written to a file";
        return false;
    }
    for (const auto& [option, other] : others)
        if (!other.empty() && other != "-" && SameFile(path, other)) {
            message = "--page " + path + ": the same file as " + option;
            return false;
        }
    if (!file_.Open(path, force, message)) return false;
    wanted_ = true;
    return true;
}

void PageFile::StartCases(const Plant& plant, const std::string& plantName, const std::string& source,
                          const std::vector<InputColumn>& columns)
{
    PageColumns have;
    for (const InputColumn& c : columns) {
        have.hours = have.hours || c.kind == InputColumn::hours;
        have.time = have.time || c.kind == InputColumn::timestamp;
        have.river = have.river || c.kind == InputColumn::river;
        have.dryBulb = have.dryBulb || c.kind == InputColumn::dryBulb;
        have.wetBulb = have.wetBulb || c.kind == InputColumn::wetBulb;
    }
    if (!wanted_) return;
    StartStudyPage(page_, plant, have);
    Begin(page_, plantName);
    page_.source = source;
}

void PageFile::StartRange(const Plant& plant, const std::string& plantName)
{
    if (!wanted_) return;
    StartRangePage(page_, plant);
    Begin(page_, plantName);
}

bool PageFile::Finish(std::string& message)
{
    if (!wanted_) return true;
    std::string html;
    if (!StudyPageHtml(page_, html, message)) return false;
    file_.Write(html);
    return file_.Commit(message);
}

}  // namespace brona::detail
