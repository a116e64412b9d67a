// Parses arbitrary bytes and reads every value of what parses. The document's
// text ends right before a page that may not be touched, so a read past the
// buffer crashes at once; AddressSanitizer watches everything else.
#include "base/failure.h"
#include "json/json_document.h"
#include "json/json_fields.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Walk(pd::JsonValue v, int depth) {
    (void)v.text();
    (void)v.raw();
    if (v.isObject()) {
        for (pd::JsonMember m : v.members()) {
            (void)pd::JsonGetString(v, std::string_view("a"));
            (void)v.member(m.name.text());
            Walk(m.value, depth + 1);
        }
    } else if (v.isArray()) {
        for (pd::JsonValue e : v.elements()) Walk(e, depth + 1);
    }
    if (depth > pd::JsonDocument::kMaxDepth) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto doc = pd::JsonDocument::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
        Walk(doc->root(), 1);
    } catch (const pd::Failure&) {
    }
    return 0;
}
