#pragma once

#include <QSet>
#include <QString>

namespace pd {

// The longest file name written, in UTF-8 bytes, extension included.
constexpr qsizetype kMaxFileNameBytes = 120;

// `text` made into a file name part that every common file system takes:
// line breaks, tabs, other control characters and the marks that reorder
// text (bidirectional controls) become spaces, path
// separators and \ : * ? " < > | become "_", a lone surrogate becomes
// U+FFFD; leading and trailing spaces and dots go.
QString PortableName(QStringView text);

// The file name of a conversation's page before its extension: the creation
// date (yyyy-mm-dd, UTC; left out when there is no time) and the title made
// portable, or "(no title)" for an empty one.
QString ConversationFileStem(double createTime, const QString& title);

// Hands out file names that differ from each other (letter case ignored, as
// some file systems do): the second of a name gets " (2)", the third " (3)",
// and every name is cut at a character boundary to stay within
// kMaxFileNameBytes with its extension.
class FileNameBook {
public:
    // A name that no page may take, such as the index's.
    void reserve(const QString& fileName);
    QString claim(const QString& stem, const QString& extension);
    // The name of `stem` when no one has it yet, else claim(`otherStem`).
    QString claimOr(const QString& stem, const QString& otherStem, const QString& extension);

private:
    QSet<QString> taken_;  // case-folded
};

// `text` cut at a character boundary to at most `maxBytes` UTF-8 bytes.
QString CutToUtf8Bytes(const QString& text, qsizetype maxBytes);

}  // namespace pd
