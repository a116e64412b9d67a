#include "json_helpers.h"

namespace pd::test {

std::unique_ptr<JsonDocument> Parse(std::string_view json) { return JsonDocument::fromBytes(json); }

std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < doc.rootCount(); ++i)
        if (doc.rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));
    return positions;
}

QString Dump(JsonValue value) {
    if (!value) return QStringLiteral("none");
    switch (value.kind()) {
        case JsonKind::Array: {
            QString out = QStringLiteral("[");
            for (JsonValue element : value.elements()) out += Dump(element) + u',';
            return out + u']';
        }
        case JsonKind::Object: {
            QString out = QStringLiteral("{");
            for (const JsonMember& member : value.members())
                out += Dump(member.name) + u':' + Dump(member.value) + u',';
            return out + u'}';
        }
        case JsonKind::String:
            return u'"' + value.text() + u'"';
        default:
            return value.text();
    }
}

}  // namespace pd::test
