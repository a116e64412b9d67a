#pragma once

#include "exporter/page_exporter.h"
#include "exporter/page_format.h"
#include "json/json_value.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace pd {

class PageStream;

// Steps an export into a folder takes, whether fresh or again.
std::unique_ptr<PageFormat> MakeFormat(PageFormatChoice choice);
// Makes the folder and its parents; throws Failure when it cannot.
void MakeFolder(const QString& folder);
// The way pages are written, for PageSource: the format and the branches.
std::string MakeUp(const ExporterOptions& options);
// Writes a page through a StagedPage (its record's hash filled in) named
// `name` in `folder`.
void WriteStagedPage(const QString& folder, const QString& name, bool replace,
                     const std::function<void(PageStream&)>& write);
// Writes any other file through a StagedFile.
void WriteStaged(const QString& folder, const QString& name, bool replace,
                 const std::function<void(PageStream&)>& write);

// For the tests of a run cut short: the number of pages after which the
// process kills itself, from PARLEYDECK_TEST_KILL_AFTER_PAGES; 0 for never.
int TestKillAfterPages();

}  // namespace pd
