/*
 * Parses JSON for tests, walks and prints the parsed values, and generates a large sample
 * document. Dump and ForEachValue both recurse through members and elements in the order the
 * document gives them, so their depth follows the nesting of the JSON.
 */
#include "json_helpers.h"

namespace pd::test {

std::unique_ptr<JsonDocument> Parse(std::string_view json) { return JsonDocument::fromBytes(json); }

// Positions count every root element, listed or not: [1,{},{}] gives 1 and 2.
std::vector<std::uint32_t> ListedPositions(const JsonDocument& doc) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < doc.rootCount(); ++i)
        if (doc.rootElement(i).isObject()) positions.push_back(static_cast<std::uint32_t>(i));
    return positions;
}

// Each element or member is followed by a comma, the last one too, so [1,2] becomes [1,2,].
// Strings are put in quotes without escaping them again; the result is for comparing, not for
// parsing.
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

// A container is visited before its content: {"a":[1]} gives the object, the name "a", the array,
// then 1.
void ForEachValue(JsonValue value, const std::function<void(JsonValue)>& visit) {
    visit(value);
    for (const JsonMember member : value.members()) {
        visit(member.name);
        ForEachValue(member.value, visit);
    }
    for (const JsonValue element : value.elements()) ForEachValue(element, visit);
}

QByteArray ExportOfEveryKind() {
    QByteArray json = "[";
    for (int i = 0; i < 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i > 0) json += ",\n";
        // Number pieces are glued together, so for i = 3 create_time reads 173.25e2. The "\n" and
        // "\r\n" outside the raw literals put real line breaks inside JSON strings, next to
        // escaped ones, so the reader has to accept both.
        json += R"({"title":"Conversation )" + n + R"( \u00e9t\u00e9 \ud83d\ude00","create_time":17)" + n +
                R"(.25e2,"update_time":null,"flag":true,"other":false,"current_node":"c)" + n + R"(","mapping":{"a)" +
                n + R"(":{"parent":null,"children":["c)" + n +
                R"("],"message":{"author":{"role":"user"},"content":{"content_type":"text","parts":[")" +
                QByteArray(120, 'w') + R"( line\none\r\ntwo\ttab \"quoted\" \\ \/)" + "\n" +
                "日本語のテキスト \\u3042 " + QByteArray(90, 'x') + R"(",""]}}},"c)" + n + R"(":{"parent":"a)" + n +
                R"(","children":[],"message":{"author":{"role":"assistant"},)" +
                R"("content":{"content_type":"text","parts":["raw)" + "\r\n" + R"(break é 😀 )" + QByteArray(70, 'y') +
                R"(",{"nested":[1,-2.5,3e-3,[],{}]}]}}}}})";
    }
    return json + "]";
}

}  // namespace pd::test
