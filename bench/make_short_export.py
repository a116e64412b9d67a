#!/usr/bin/env python3
"""Writes an export of many short conversations: each a title and two
messages (a question and its answer) under a root node, one line like real
exports. For the benchmark of loading many small conversations.

    bench/make_short_export.py 500000 /tmp/short-500k.json
"""
import json
import sys


def conversation(i):
    cid = f"c{i:08d}"
    t = 1700000000 + i * 37
    def message(node, role, text, parent, children):
        return {"id": node, "message": {"id": node, "author": {"role": role, "name": None, "metadata": {}},
                                        "create_time": t + 0.5, "content": {"content_type": "text", "parts": [text]},
                                        "status": "finished_successfully", "metadata": {}},
                "parent": parent, "children": children}
    return {"title": f"Question {i} about item {i % 977}", "create_time": t + 0.25, "update_time": t + 60.75,
            "mapping": {"root": {"id": "root", "message": None, "parent": None, "children": ["q"]},
                        "q": message("q", "user", f"How does item {i % 977} work?", "root", ["a"]),
                        "a": message("a", "assistant", f"Item {i % 977} works like this: step one, step two.",
                                     "q", [])},
            "current_node": "a", "conversation_id": cid, "id": cid}


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "w", encoding="utf-8") as out:
        out.write("[")
        for i in range(count):
            if i:
                out.write(", ")
            out.write(json.dumps(conversation(i), ensure_ascii=False))
        out.write("]")


if __name__ == "__main__":
    sys.exit(main())
