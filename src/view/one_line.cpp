/*
 * Copies a text unit by unit, writing a space for each line break.
 */
#include "view/one_line.h"

namespace pd {

QString OneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            // Passing over the LF too makes "a\r\nb" become "a b", with one space.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            line += u' ';
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace pd
