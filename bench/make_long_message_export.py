#!/usr/bin/env python3
"""Writes an export of two conversations: a short one first, then one whose
answer is a single message of about SIZE bytes, for the benchmark of showing
a conversation with a long message. SHAPE is "lines" (a pasted log: lines of
some 70 characters, Latin and Japanese) or "line" (the same text with no
line break at all).

    bench/make_long_message_export.py 5M lines /tmp/long-lines.json
"""
import json
import sys


def size_in_bytes(text):
    units = {"K": 1024, "M": 1024 ** 2}
    return int(float(text[:-1]) * units[text[-1]]) if text[-1] in units else int(text)


def long_text(size, shape):
    words = ["the", "request", "took", "12 ms", "応答", "を", "確認", "しました", "error", "retry", "はい", "log"]
    lines, total, i = [], 0, 0
    while total < size:
        line = f"{i:06d} " + " ".join(words[(i + k) % len(words)] for k in range(10))
        lines.append(line)
        total += len(line.encode("utf-8")) + 1
        i += 1
    return ("\n" if shape == "lines" else " ").join(lines)


def conversation(cid, title, texts):
    mapping = {"root": {"id": "root", "message": None, "parent": None, "children": ["m0"]}}
    parent = "root"
    for n, (role, text) in enumerate(texts):
        node = f"m{n}"
        mapping[node] = {"id": node, "parent": parent, "children": [f"m{n + 1}"] if n + 1 < len(texts) else [],
                         "message": {"id": node, "author": {"role": role}, "create_time": 1700000000 + n,
                                     "content": {"content_type": "text", "parts": [text]}}}
        parent = node
    return {"title": title, "create_time": 1700000000, "update_time": 1700000100, "mapping": mapping,
            "current_node": parent, "conversation_id": cid, "id": cid}


def main():
    size, shape, path = size_in_bytes(sys.argv[1]), sys.argv[2], sys.argv[3]
    export = [conversation("short", "A short one", [("user", "Hello"), ("assistant", "Hi, the log follows.")]),
              conversation("long", "The long log", [("user", "Please read this log"),
                                                    ("assistant", long_text(size, shape))])]
    with open(path, "w", encoding="utf-8") as out:
        json.dump(export, out, ensure_ascii=False)


if __name__ == "__main__":
    sys.exit(main())
