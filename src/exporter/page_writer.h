#pragma once

#include "exporter/page_format.h"
#include "exporter/page_outline.h"
#include "exporter/page_stream.h"

#include <functional>

namespace pd {

// Finds where an image part's file goes; none when the export lacks it.
using ImagePlacer = std::function<ImagePlace(JsonValue pointer)>;

// Writes one conversation's page in `format` to `stream`, message by
// message, handing the text on as it grows.
void WritePage(JsonValue conversation, const PageOutline& outline, PageFormat& format, PageStream& stream,
               const ImagePlacer& placeImage);

}  // namespace pd
