#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class QTextDocument;
class QThread;

namespace pd {

// A plain-text document of lines joined by line breaks, built on a worker
// thread for a QPlainTextEdit on the GUI thread: taking in a long text (one
// block per line) is most of what showing it costs, and it needs no widget.
// Without a thread to spare it is built on the calling thread, with the same
// result.
class BackgroundDocument {
public:
    // Starts building; `onReady` then runs on `receiver`'s thread, from its
    // event loop, unless this is destroyed first.
    BackgroundDocument(const QStringList& lines, const QFont& font, const QTextOption& option, QObject* receiver,
                       std::function<void()> onReady);
    // Waits for the worker; a document not taken goes with it.
    ~BackgroundDocument();
    BackgroundDocument(const BackgroundDocument&) = delete;
    BackgroundDocument& operator=(const BackgroundDocument&) = delete;

    // The document, living in the receiver's thread and owned by the caller;
    // waits for it when it is not built yet. Null once taken.
    std::unique_ptr<QTextDocument> take();
    bool built() const;

private:
    void build(const QStringList& lines, const QFont& font, const QTextOption& option);

    mutable std::mutex mutex_;
    std::condition_variable builtSignal_;
    std::unique_ptr<QTextDocument> document_;  // guarded by mutex_
    bool built_ = false;                       // guarded by mutex_
    QObject* receiver_ = nullptr;              // guarded by mutex_; null once this is going
    std::function<void()> onReady_;
    QThread* targetThread_ = nullptr;
    std::thread worker_;
};

}  // namespace pd
