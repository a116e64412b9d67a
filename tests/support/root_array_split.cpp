/*
 * Splits the text of a JSON array into its elements and joins such elements again. The splitter is
 * a single pass that tracks nesting depth and whether it is inside a string, so commas and
 * brackets in strings or nested values do not split.
 */
#include "root_array_split.h"

namespace pd::test {

std::vector<std::string> RootArrayElements(const std::string& text) {
    std::vector<std::string> elements;
    int depth = 0;
    bool inString = false;
    std::size_t start = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        // Tested before the depth changes, so an element's own opening bracket still counts as its
        // start. Leaving out ']' makes [] give no elements.
        if (depth == 1 && start == std::string::npos && !blank && c != ',' && c != ']') start = i;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        // An element ends at a comma or the root's bracket, both at depth 1
        // or 0 once passed.
        const bool ends = (depth == 1 && c == ',') || (depth == 0 && c == ']');
        // In [1 , {"a":2}] the comma at index 3 ends the element begun at 1, and dropping the
        // blank leaves "1"; the closing brace only returns to depth 1, so the object ends at the
        // root's bracket.
        if (ends && start != std::string::npos) {
            std::size_t end = i;
            while (end > start &&
                   (text[end - 1] == ' ' || text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == '\t'))
                --end;
            elements.push_back(text.substr(start, end - start));
            start = std::string::npos;
        }
    }
    return elements;
}

std::string RootArrayOf(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (std::size_t k = 0; k < elements.size(); ++k) text += (k ? "," : "") + elements[k];
    return text + "]";
}

}  // namespace pd::test
