#include "ui/background_document.h"

#include <QMetaObject>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace pd {

BackgroundDocument::BackgroundDocument(const QStringList& lines, const QFont& font, const QTextOption& option,
                                       QObject* receiver, std::function<void()> onReady)
    : receiver_(receiver), onReady_(std::move(onReady)), targetThread_(receiver->thread()) {
    try {
        // The worker's own copies; the lines' text is shared, not copied.
        worker_ = std::thread([this, lines, font, option] {
            // Behind the GUI thread and the window system, which paint the
            // beginning meanwhile; on Linux a thread has a niceness of its own.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
            build(lines, font, option);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the same work here.
        build(lines, font, option);
    }
}

BackgroundDocument::~BackgroundDocument() {
    {
        const std::lock_guard lock(mutex_);
        receiver_ = nullptr;  // nothing more is posted to it
    }
    if (worker_.joinable()) worker_.join();
}

void BackgroundDocument::build(const QStringList& lines, const QFont& font, const QTextOption& option) {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    document->setDefaultTextOption(option);
    // Taking in the text is no step to undo, as in QPlainTextEdit::setPlainText.
    document->setUndoRedoEnabled(false);
    document->setPlainText(lines.join(u'\n'));
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    // The layout a plain-text editor needs, set once the text is in: it lays
    // nothing out then, only when a block is shown. Set on the empty
    // document, it laid out the empty block, which asks the font for its
    // glyphs: a cache in the font's data, shared with the GUI thread's copies.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    // Each block's layout object made here, empty: the editor that takes the
    // document clears every block's layout, and would make them all first.
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) (void)block.layout();
    document->moveToThread(targetThread_);

    const std::lock_guard lock(mutex_);
    document_ = std::move(document);
    built_ = true;
    builtSignal_.notify_all();
    if (receiver_) QMetaObject::invokeMethod(receiver_, onReady_, Qt::QueuedConnection);
}

std::unique_ptr<QTextDocument> BackgroundDocument::take() {
    std::unique_lock lock(mutex_);
    builtSignal_.wait(lock, [this] { return built_; });
    return std::move(document_);
}

bool BackgroundDocument::built() const {
    const std::lock_guard lock(mutex_);
    return built_;
}

}  // namespace pd
