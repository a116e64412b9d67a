#include "ui/pending_transcript.h"

#include "ui/background_document.h"
#include "ui/transcript_edit.h"
#include "ui/wait_cursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

namespace pd {
namespace {

// A line whose layout takes longer than a moment, in UTF-16 units.
constexpr qsizetype kLongLine = 100'000;

// Cancelled builds left to finish on their own.
constexpr std::size_t kMostRetired = 2;

}  // namespace

PendingTranscript::PendingTranscript(TranscriptEdit& edit) : QObject(&edit), edit_(edit) {
    for (QObject* watched : std::initializer_list<QObject*>{&edit_, edit_.viewport(), edit_.verticalScrollBar(),
                                                            edit_.horizontalScrollBar()})
        watched->installEventFilter(this);
}

PendingTranscript::~PendingTranscript() = default;  // the builds wait for their workers

PaneRows PendingTranscript::paneRows() const {
    const QWidget* viewport = edit_.viewport();
    const int lineSpacing = std::max(1, edit_.fontMetrics().lineSpacing());
    return {viewport->height() / lineSpacing + 1, std::max(1, viewport->width())};
}

void PendingTranscript::show(const QStringList& lines, qsizetype shownLength) {
    cancel();
    edit_.setPlainText(JoinedPrefix(lines, shownLength));
    const auto due = [this, generation = generation_] { finishWhenDue(generation); };
    if (std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.size() > kLongLine; })) {
        // Such a line is laid out whole wherever its document is built, and a
        // document put in place is laid out twice over (QPlainTextEdit's
        // setDocument): the whole text goes into the pane's own document.
        inPlace_ = lines;
        QMetaObject::invokeMethod(this, due, Qt::QueuedConnection);
        return;
    }
    const QTextDocument* shown = edit_.document();
    current_ = std::make_unique<BackgroundDocument>(lines, shown->defaultFont(), shown->defaultTextOption(), this, due);
}

void PendingTranscript::finishWhenDue(quint64 generation) {
    dropRetired();
    if (generation != generation_ || !pending()) return;
    // Taking in the rest can take long (a line of megabytes is laid out
    // whole): the wait cursor shows first, over the beginning painted.
    const WaitCursor wait;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (generation != generation_ || !pending()) return;  // other text came meanwhile
    // A window system that paints on its own schedule (X11) may not have
    // been given the beginning yet when a long line follows at once: it is
    // painted and handed over now, before the GUI thread is held. A worker's
    // document comes long after the beginning was painted.
    if (inPlace_) edit_.window()->repaint();
    bringWholeIn();
}

void PendingTranscript::finish() {
    if (!pending()) return;
    const WaitCursor wait;
    bringWholeIn();
}

void PendingTranscript::cancel() {
    if (current_) retired_.push_back(std::move(current_));
    inPlace_.reset();
    ++generation_;
    dropRetired();
    // Going quickly through many long conversations starts a build for each;
    // no more than a few are left to run at once, for memory's sake.
    if (retired_.size() > kMostRetired) retired_.erase(retired_.begin());  // waits for the oldest
}

void PendingTranscript::bringWholeIn() {
    ++generation_;
    if (inPlace_) {
        const QStringList lines = std::move(*inPlace_);
        inPlace_.reset();
        edit_.replaceText(lines.join(u'\n'));
    } else {
        const std::unique_ptr<BackgroundDocument> build = std::move(current_);
        edit_.adoptDocument(build->take());
    }
    // Laid out now, under the wait cursor, rather than in the next paint.
    edit_.layOutTextInSight();
}

void PendingTranscript::dropRetired() {
    std::erase_if(retired_, [](const std::unique_ptr<BackgroundDocument>& build) { return build->built(); });
}

bool PendingTranscript::eventFilter(QObject* watched, QEvent* event) {
    if (pending()) {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TouchBegin:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::Drop:
            case QEvent::Resize:
                finish();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace pd
