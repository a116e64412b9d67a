#pragma once

#include "exporter/image_shelf.h"
#include "exporter/page_outline.h"

#include <cstddef>
#include <vector>

namespace pd {

class ConversationArchive;

// Plans on `shelf` the files that the pages of the archive's `elements`
// show, in that order. Each conversation is read and outlined on two cores,
// each taking the next one, and only the ids of its files are kept; the
// files are then planned here in order, so they get the names one core
// would give them. Nothing is read for an export without files beside it.
void PlanShownFiles(ImageShelf& shelf, const ConversationArchive& archive, const std::vector<std::size_t>& elements,
                    BranchChoice branches);

}  // namespace pd
