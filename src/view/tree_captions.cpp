#include "view/tree_captions.h"

#include "records/conversation_data.h"

namespace pd {

QString TopCaption(const QString& title) { return DisplayTitle(title); }

QString ShortText(const QString& text) {
    QString line = text;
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
