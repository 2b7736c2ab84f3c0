/*
 * Carries one study page from its path to its finished file. Open decides whether there is a page
 * at all and keeps that in wanted_, which the later calls test, so a caller may make them without
 * a page. StartCases or StartRange comes after Open and before the cases, and Finish turns the
 * collected page into HTML and commits it.
 */
#include "batch/page_file.h"

#include "text/error_line.h"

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

brona::Status PageFile::Open(const std::string& path, bool force,
                             const std::vector<std::pair<const char*, std::string>>& others)
{
    if (path.empty()) return brona::Status{};
    if (path == "-") return StatusOf(brona::ErrorCode::optionError, "--page -: a page is written to a file");
    // Checked before anything is created: two outputs with one name would meet at their final
    // rename. Empty paths and "-" name no file and are skipped.
    for (const auto& [option, other] : others)
        if (!other.empty() && other != "-" && SameFile(path, other))
            return StatusOf(brona::ErrorCode::optionError, "--page " + path + ": the same file as " + option);
    brona::Status opened = file_.Open(path, force);
    wanted_ = opened.ok();
    return opened;
}

void PageFile::StartCases(const Plant& plant, const std::string& plantName, const std::string& source,
                          const std::vector<InputColumn>& columns)
{
    PageColumns have;
    // A flag stays set once a column of its kind is seen, whatever the order of the columns.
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

brona::Status PageFile::Finish()
{
    if (!wanted_) return brona::Status{};
    const brona::Result<std::string> html = StudyPageHtml(page_);
    // Returning without Commit leaves the final name untouched; the destructor of file_ removes
    // the temporary.
    if (!html.ok()) return html.status;
    // A failed write is remembered by file_ and reported by Commit.
    file_.Write(html.value);
    return file_.Commit();
}

}  // namespace brona::detail
