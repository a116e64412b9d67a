#include "exporter/page_outline.h"

#include "exporter/message_content.h"
#include "json/json_fields.h"
#include "records/branch_walk.h"
#include "records/mapping_index.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>

namespace pd {

namespace {

// A node's position in the table's order; every vector below is indexed by it.
using NodeId = std::size_t;
constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

// The object nodes of a mapping, first member of each name, in file order,
// with their parents and children as positions in that order.
struct NodeTable {
    std::vector<JsonValue> nodes;
    std::vector<NodeId> parent;
    std::vector<std::vector<NodeId>> children;
    QHash<QString, NodeId> byId;

    explicit NodeTable(JsonValue mapping) {
        for (const JsonMember& m : mapping.members()) {
            const QString id = m.name.text();
            if (byId.contains(id)) continue;
            byId.insert(id, m.value.isObject() ? nodes.size() : kNoNode);
            if (m.value.isObject()) nodes.push_back(m.value);
        }
        parent.assign(nodes.size(), kNoNode);
        children.resize(nodes.size());
        for (NodeId i = 0; i < nodes.size(); ++i) {
            const QString parentId = JsonGetString(nodes[i], "parent");
            const NodeId p = parentId.isEmpty() ? kNoNode : byId.value(parentId, kNoNode);
            if (p == kNoNode) continue;
            parent[i] = p;
            children[p].push_back(i);
        }
    }
};

class OutlineBuilder {
public:
    explicit OutlineBuilder(PageOutline& outline) : outline_(outline) {}

    // Numbers the shown message of a node of the current branch; 0 when hidden.
    int addCurrent(JsonValue node) {
        OutlineMessage shown = Shown(node);
        if (shown.blocks.empty() || MergedIntoPrevious(outline_.current, shown)) return 0;
        outline_.current.push_back(numbered(std::move(shown)));
        return count_;
    }

    // Numbers the shown message of a node of another branch; 0 when hidden.
    int add(OutlineBranch& branch, JsonValue node) {
        OutlineMessage shown = Shown(node);
        if (shown.blocks.empty() || MergedIntoPrevious(branch.messages, shown)) return 0;
        branch.messages.push_back(numbered(std::move(shown)));
        return count_;
    }

private:
    // A reasoning recap ("Thought for 12 seconds") right after the thinking
    // it sums up gives that thinking its duration rather than a message.
    static bool MergedIntoPrevious(std::vector<OutlineMessage>& list, const OutlineMessage& shown) {
        using Kind = ContentBlock::Kind;
        if (list.empty() || shown.blocks.size() != 1) return false;
        const ContentBlock& recap = shown.blocks.front();
        if (recap.kind != Kind::Reasoning || !recap.thoughts.empty()) return false;
        ContentBlock& thinking = list.back().blocks.back();
        if (thinking.kind != Kind::Reasoning || thinking.thoughts.empty() || !thinking.note.empty()) return false;
        thinking.note = recap.note;
        return true;
    }
    // The node's message with what it shows; no blocks when it is not shown.
    static OutlineMessage Shown(JsonValue node) {
        OutlineMessage shown;
        shown.message = JsonGetObject(node, "message");
        if (shown.message && !IsHiddenMessage(shown.message)) shown.blocks = MessageContent(shown.message);
        return shown;
    }
    OutlineMessage numbered(OutlineMessage shown) {
        shown.number = ++count_;
        return shown;
    }

    PageOutline& outline_;
    int count_ = 0;
};

void AddOtherBranches(const NodeTable& table, const std::vector<NodeId>& currentPath,
                      const std::vector<int>& currentNumbers, OutlineBuilder& builder, PageOutline& outline) {
    const std::size_t n = table.nodes.size();
    std::vector<bool> placed(n, false);
    std::vector<int> shownNumber(n, 0);  // the page number of a node's message, 0 when not shown
    for (std::size_t k = 0; k < currentPath.size(); ++k) {
        placed[currentPath[k]] = true;
        shownNumber[currentPath[k]] = currentNumbers[k];
    }
    // The nearest shown message at or above a node, by the numbers given so far.
    auto followsOf = [&](NodeId node) {
        for (std::size_t steps = 0; node != kNoNode && steps <= n; ++steps) {
            if (shownNumber[node]) return shownNumber[node];
            node = table.parent[node];
        }
        return 0;
    };

    // Branch starts still to walk; the top is walked next, so starts are
    // pushed in reverse to keep page order.
    std::vector<NodeId> pending;
    auto pushStarts = [&](const std::vector<NodeId>& starts) {
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) pending.push_back(*it);
    };
    auto walk = [&] {
        while (!pending.empty()) {
            NodeId node = pending.back();
            pending.pop_back();
            if (placed[node]) continue;
            OutlineBranch branch;
            branch.follows = followsOf(table.parent[node]);
            std::vector<NodeId> forks;
            while (node != kNoNode) {
                placed[node] = true;
                shownNumber[node] = builder.add(branch, table.nodes[node]);
                NodeId next = kNoNode;
                for (const NodeId child : table.children[node]) {
                    if (placed[child]) continue;
                    if (next == kNoNode) {
                        next = child;
                    } else {
                        forks.push_back(child);
                    }
                }
                node = next;
            }
            if (!branch.messages.empty()) outline.others.push_back(std::move(branch));
            // A branch's own forks come right after it: depth first.
            pushStarts(forks);
        }
    };

    std::vector<NodeId> starts;
    for (const NodeId node : currentPath) {
        for (const NodeId child : table.children[node])
            if (!placed[child]) starts.push_back(child);
    }
    for (NodeId i = 0; i < n; ++i)
        if (table.parent[i] == kNoNode && !placed[i]) starts.push_back(i);
    pushStarts(starts);
    walk();
    // Nodes left over hang in a circle of parent links that no root reaches.
    for (NodeId i = 0; i < n; ++i) {
        if (placed[i]) continue;
        pending.push_back(i);
        walk();
    }
}

}  // namespace

int PageOutline::messageCount() const {
    std::size_t count = current.size();
    for (const OutlineBranch& branch : others) count += branch.messages.size();
    return static_cast<int>(count);
}

PageOutline OutlineConversation(JsonValue conversation, BranchChoice branches) {
    PageOutline outline;
    const JsonValue mapping = JsonGetObject(conversation, "mapping");
    if (!mapping) return outline;
    outline.hasMapping = true;
    OutlineBuilder builder(outline);
    const QString currentNode = JsonGetString(conversation, "current_node");

    if (branches == BranchChoice::Current) {
        const MappingIndex index(mapping);
        QStringList path = WalkBranch(index, currentNode);
        std::reverse(path.begin(), path.end());
        for (const QString& id : path) {
            const JsonValue node = index.find(id);
            if (node.isObject()) builder.addCurrent(node);
        }
        return outline;
    }

    const NodeTable table(mapping);
    // The current branch as node positions, oldest first; the walk ends where
    // the transcript's does.
    std::vector<NodeId> path;
    {
        std::vector<bool> seen(table.nodes.size(), false);
        QString id = currentNode;
        while (!id.isEmpty()) {
            const NodeId node = table.byId.value(id, kNoNode);
            if (node == kNoNode || seen[node]) break;
            seen[node] = true;
            path.push_back(node);
            id = JsonGetString(table.nodes[node], "parent");
        }
        std::reverse(path.begin(), path.end());
    }
    std::vector<int> numbers;
    numbers.reserve(path.size());
    for (const NodeId node : path) numbers.push_back(builder.addCurrent(table.nodes[node]));
    AddOtherBranches(table, path, numbers, builder, outline);
    return outline;
}

}  // namespace pd
