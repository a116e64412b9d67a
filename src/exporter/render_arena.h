#pragma once

struct cmark_mem;

namespace pd {

// Memory for one rendering of message text on this thread: the parser's
// nodes and buffers are taken in order from blocks kept between renderings,
// and all given back at once by ResetRenderArena, so no piece is freed on
// its own. Each thread has its own.
cmark_mem* RenderArena();
// Gives back everything RenderArena handed out on this thread; nothing it
// handed out may be used after.
void ResetRenderArena();

}  // namespace pd
