#include "view/tree_captions.h"

#include "records/conversation_data.h"

namespace pd {

QString TopCaption(const QString& title) { return DisplayTitle(title); }

QString ShortText(const QString& text) {
    // A line break gives one unit for one or two, so the first units of the
    // caption come from at most twice as many of the text: a message of
    // megabytes is not copied whole for them. The margin keeps a CR LF cut
    // at the end past the units kept, and still leaves more than are kept.
    constexpr qsizetype kEnough = 2 * kShortTextLength + 4;
    QString line = text.size() > kEnough ? text.left(kEnough) : text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QChar(u'\n'), QChar(u' '));
    if (line.size() > kShortTextLength) {
        line.truncate(kShortTextLength);
        line += QStringLiteral("...");
    }
    return line;
}

QString NodeCaption(const TChatNodeData& data) {
    return QStringLiteral("[") + data.Role + QStringLiteral("] ") + ShortText(data.Text);
}

}  // namespace pd
