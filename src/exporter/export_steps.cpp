/*
 * Holds the steps that exports share: choosing the page format, making the folder, naming the way
 * pages are written and writing files. Both kinds of file go through WriteThrough(), where the
 * caller's function fills a PageStream, whose bytes go to a staged file that gets its final name
 * at the end.
 */
#include "exporter/export_steps.h"

#include "base/errno_text.h"
#include "base/failure.h"
#include "exporter/html_format.h"
#include "exporter/markdown_format.h"
#include "exporter/page_stream.h"
#include "exporter/staged_file.h"
#include "exporter/staged_page.h"

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pd {

std::unique_ptr<PageFormat> MakeFormat(PageFormatChoice choice) {
    switch (choice) {
        case PageFormatChoice::Markdown:
            return std::make_unique<MarkdownFormat>();
        case PageFormatChoice::Html:
            return std::make_unique<HtmlFormat>();
    }
    return std::make_unique<MarkdownFormat>();
}

void MakeFolder(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, error);
    // Catches a path that exists but is no directory, should create_directories have reported no
    // error for it.
    if (!error && !std::filesystem::is_directory(path, error)) error = std::make_error_code(std::errc::not_a_directory);
    if (error) throw Failure(QStringLiteral("フォルダー「%1」を作れません: %2").arg(folder, ErrnoText(error.value())));
}

// Markdown with the current branch gives "pages 1 markdown current".
std::string MakeUp(const ExporterOptions& options) {
    // The version of the pages' make-up: a change in how pages are written
    // raises it, so pages written before are written again.
    std::string makeUp = "pages 1 ";
    makeUp += options.format == PageFormatChoice::Html ? "html" : "markdown";
    makeUp += options.branches == BranchChoice::All ? " all" : " current";
    return makeUp;
}

namespace {

// `File` is a StagedPage or a StagedFile: the same steps, with or without
// the page's hash.
template <class File>
void WriteThrough(const QString& folder, const QString& name, bool replace,
                  const std::function<void(PageStream&)>& write) {
    // Declared before the stream, whose callback refers to it, so that it is destroyed after it.
    File file(folder);
    PageStream stream([&](std::string_view bytes) { file.write(bytes); });
    write(stream);
    // Must come before commit(), or bytes still held in the stream would be missing from the file.
    // If `write` throws, commit() is not reached.
    stream.flush();
    file.commit(folder + u'/' + name, replace);
}

}  // namespace

void WriteStagedPage(const QString& folder, const QString& name, bool replace,
                     const std::function<void(PageStream&)>& write) {
    WriteThrough<StagedPage>(folder, name, replace, write);
}

void WriteStaged(const QString& folder, const QString& name, bool replace,
                 const std::function<void(PageStream&)>& write) {
    WriteThrough<StagedFile>(folder, name, replace, write);
}

int TestKillAfterPages() {
    const char* value = std::getenv("PARLEYDECK_TEST_KILL_AFTER_PAGES");
    // atoi gives 0 for text that is no number, the same as when the variable is not set.
    return value ? std::atoi(value) : 0;
}

}  // namespace pd
