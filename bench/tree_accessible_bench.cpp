// Times what assistive technology asks of the conversation tree, which counts
// its shown rows afresh on every question: one node (as for a focus event on
// the last row) and a walk over every node, for a title over N messages.
//   QT_QPA_PLATFORM=offscreen tree_accessible_bench [N...] [--runs R]
#include "bench_timing.h"

#include "ui/conversation_tree.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    std::vector<int> sizes;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (sizes.empty()) sizes = {500, 2000, 5000};
    QApplication app(argc, argv);
    for (const int messages : sizes) {
        pd::ConversationTree tree;
        tree.setHeaderHidden(true);
        auto* title = new QTreeWidgetItem(&tree, {QStringLiteral("title")});
        for (int i = 0; i < messages; ++i) new QTreeWidgetItem(title, {QStringLiteral("[user] message %1").arg(i)});
        title->setExpanded(true);
        tree.show();
        QApplication::processEvents();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tree);

        const double one = pd::bench::Median(pd::bench::TimeRuns(runs, [&] {
            QAccessibleInterface* last = accessible->child(accessible->childCount() - 1);
            if (last == nullptr) std::abort();
        }));
        const double all = pd::bench::Median(pd::bench::TimeRuns(runs, [&] {
            const int children = accessible->childCount();
            for (int i = 0; i < children; ++i)
                if (accessible->child(i) == nullptr) std::abort();
        }));
        std::printf("%d messages: the last node %.2f ms, every node %.0f ms (median of %d)\n", messages, one, all,
                    runs);
    }
    return 0;
}
