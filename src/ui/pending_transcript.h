#pragma once

#include "view/pane_prefix.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace pd {

class BackgroundDocument;
class TranscriptEdit;

// Shows a long text in the transcript pane at once: first the beginning that
// fills the pane, then the whole text, once a worker thread has built its
// document (or, for a text with a line too long to lay out in a moment, right
// after the beginning is painted, on this thread). Until then, the first
// input that could act on the pane (a key, a click, the wheel, a context
// menu, a drop, a resize) brings the whole text in before it goes on, so no
// input ever acts on the beginning alone.
class PendingTranscript final : public QObject {
    Q_OBJECT

public:
    explicit PendingTranscript(TranscriptEdit& edit);
    ~PendingTranscript() override;

    // Rows and units per row that fill the pane as it is now, generously: a
    // unit per pixel of its width, as no glyph worth counting is narrower.
    PaneRows paneRows() const;
    // Puts the first `shownLength` units of `lines` joined by line breaks in
    // the pane now and the whole text when it is built.
    void show(const QStringList& lines, qsizetype shownLength);
    // Brings the whole text in now, when it is still to come.
    void finish();
    // Forgets the text still to come, before the pane gets other text.
    void cancel();
    bool pending() const { return current_ != nullptr || inPlace_.has_value(); }
    // No text to come and no worker left running, not even a cancelled one.
    bool idle() const { return !pending() && retired_.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishWhenDue(quint64 generation);
    void bringWholeIn();
    void dropRetired();

    TranscriptEdit& edit_;
    quint64 generation_ = 0;  // of the text awaited; a build of another is not put in
    std::unique_ptr<BackgroundDocument> current_;
    std::optional<QStringList> inPlace_;  // lines to go into the pane's own document
    // Cancelled builds whose workers may still run; they end before this does.
    std::vector<std::unique_ptr<BackgroundDocument>> retired_;
};

}  // namespace pd
