#pragma once

#include "exporter/page_format.h"
#include "exporter/page_outline.h"
#include "exporter/page_stream.h"

#include <functional>

namespace pd {

// Finds where the file of an Image or Attachment block goes; none when the
// export lacks it.
using FilePlacer = std::function<FilePlace(const ContentBlock& block)>;

// Writes one conversation's page in `format` to `stream`, message by
// message, handing the text on as it grows; with `links` to the index and
// its neighbours in the index, and `record` (PageRecordText) in its head.
void WritePage(JsonValue conversation, const PageOutline& outline, PageFormat& format, PageStream& stream,
               const FilePlacer& placeFile, const PageLinks& links = {}, const std::string& record = {});

}  // namespace pd
