/*
 * Swaps in a Qt message handler for the guard's lifetime. The constructor remembers the handler it
 * replaces; non-fatal messages collect in a list shared through a function-local static, and the
 * destructor reinstates the old handler and replays them in order. A fatal message ends the
 * process instead.
 */
#include "app/display_guard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace pd {
namespace {

// Owns copies of the strings, since QMessageLogContext carries only bare pointers.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QList<HeldMessage>& Held() {
    static QList<HeldMessage> held;
    return held;
}

QtMessageHandler& Previous() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt gives up on its platform here; nothing of the program has started.
        std::fputs(NoDisplayLine(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
        // Returning would let Qt abort; _Exit runs no destructors or exit handlers, hence the
        // explicit flush.
        std::_Exit(0);
    }
    Held().append({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                   context.line, text});
}

}  // namespace

const char* NoDisplayLine() { return "parleydeck: ディスプレイに接続できないため起動できません"; }

DisplayGuard::DisplayGuard() { Previous() = qInstallMessageHandler(HoldOrEnd); }

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(Previous());
    // The old handler is back by now, so replayed messages reach it rather than this list.
    const QList<HeldMessage> held = std::exchange(Held(), {});
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

}  // namespace pd
