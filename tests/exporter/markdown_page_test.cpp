// A whole Markdown page: front matter, title, the current branch, then every
// other branch, compared with its expected text.

#include "exporter/markdown_format.h"
#include "exporter/page_outline.h"
#include "exporter/page_writer.h"
#include "json_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

// root -> hidden system -> u1 -> a2 -> u2 -> a3 (current), with the older
// answer a1 (and a tool message under it) beside a2, the edited question u1b
// beside u1, and a node without parent outside the tree.
constexpr const char* kConversation = R"j({
  "title": "Say \"hi\" # <b>",
  "conversation_id": "c-1",
  "create_time": 1709640000,
  "update_time": 1709643600.5,
  "current_node": "a3",
  "mapping": {
    "root": {"id": "root", "message": null, "parent": null},
    "sys": {"parent": "root", "message": {"author": {"role": "system"},
            "metadata": {"is_visually_hidden_from_conversation": true},
            "content": {"content_type": "text", "parts": ["You are helpful."]}}},
    "u1": {"parent": "sys", "message": {"author": {"role": "user"}, "create_time": 1709640000,
           "content": {"content_type": "text", "parts": ["Hi"]}}},
    "a1": {"parent": "u1", "message": {"author": {"role": "assistant"},
           "content": {"content_type": "text", "parts": ["Hello"]}}},
    "a2": {"parent": "u1", "message": {"author": {"role": "assistant"}, "create_time": 1709640060,
           "content": {"content_type": "text", "parts": ["Hello again\r\n\r\n| a | b |\n|---|---|"]}}},
    "u2": {"parent": "a2", "message": {"author": {"role": "user"},
           "content": {"content_type": "text", "parts": ["More?"]}}},
    "empty": {"parent": "u2", "message": {"author": {"role": "assistant"},
              "content": {"content_type": "text", "parts": [""]}}},
    "a3": {"parent": "empty", "message": {"author": {"role": "assistant"},
           "content": {"content_type": "text", "parts": ["Yes"]}}},
    "u1b": {"parent": "sys", "message": {"author": {"role": "user"},
            "content": {"content_type": "text", "parts": ["Edited hi"]}}},
    "a1b": {"parent": "u1b", "message": {"author": {"role": "assistant"},
            "content": {"content_type": "text", "parts": ["Hi, edited"]}}},
    "x": {"parent": "a1", "message": {"author": {"role": "tool", "name": "python"},
          "content": {"content_type": "execution_output", "text": "42"}}},
    "lost": {"message": {"author": {"role": "user"}, "content": {"content_type": "text", "parts": ["Lost"]}}}
  }
})j";

// Returns every byte the stream passes on, so the comparisons cover the whole page down to its
// last newline. The empty last argument stands where a function could give files their places;
// none of these conversations shows a file.
std::string Page(const char* json, BranchChoice branches) {
    const auto doc = test::Parse(json);
    MarkdownFormat format;
    std::string page;
    PageStream stream([&](std::string_view bytes) { page.append(bytes); });
    WritePage(doc->root(), OutlineConversation(doc->root(), branches), format, stream, {});
    return page;
}

// A raw string, so the backslashes are those of the page. The heading escapes the title for
// Markdown as \# and \<; the front matter holds that same escaped text in a quoted YAML string,
// where each backslash doubles and the bracket becomes \x3C. Times drop the part of a second:
// 1709643600.5 is written as 13:00:00. Messages without a time have none in their heading, and the
// CRLFs in a2 come out as plain newlines.
constexpr const char* kHead = R"j(---
title: "Say \"hi\" \\# \\\x3Cb>"
id: "c-1"
created: 2024-03-05T12:00:00Z
updated: 2024-03-05T13:00:00Z
---

# Say "hi" \# \<b>

## 1. user · 2024-03-05T12:00:00Z

Hi

## 2. assistant · 2024-03-05T12:01:00Z

Hello again

| a | b |
|---|---|

## 3. user

More?

## 4. assistant

Yes
)j";

// The root without a message, the hidden system message and the blank answer above a3 take no
// number, so a3 is message 4 although it is the seventh node on its path.
TEST(MarkdownPage, CurrentBranchAsTheTranscriptOrdersIt) {
    EXPECT_EQ(Page(kConversation, BranchChoice::Current), kHead);
}

TEST(MarkdownPage, AllBranchesFollowTheCurrentOneDepthFirst) {
    // Numbers run on from the current branch's 4. Branches come in the order they leave the
    // current path: u1b beside u1 first, then a1 beside a2, and last the node outside the tree.
    // u1b hangs under the hidden system message, so no numbered message comes before it and it
    // reads "from the start". Messages here sit two heading levels deeper than on the current
    // branch.
    const std::string others = R"j(
---

## Other branches

### Branch 1, from the start

#### 5. user

Edited hi

#### 6. assistant

Hi, edited

### Branch 2, after message 1

#### 7. assistant

Hello

#### 8. tool (python)

**Output**

```text
42
```

### Branch 3, from the start

#### 9. user

Lost
)j";
    // Asking for all branches must leave the first part of the page, front matter included,
    // exactly as it is for the current branch alone.
    EXPECT_EQ(Page(kConversation, BranchChoice::All), std::string(kHead) + others);
}

TEST(MarkdownPage, WithoutMappingSaysSo) {
    // The front matter keeps the empty title as an empty string, while the heading needs something
    // to show. A missing id is an empty string too, but missing times are null.
    EXPECT_EQ(Page(R"j({"title":""})j", BranchChoice::All),
              "---\ntitle: \"\"\nid: \"\"\ncreated: null\nupdated: null\n---\n\n# (no title)\n"
              "\n*This conversation has no messages (no mapping).*\n");
}

// Message text that would break or run in a rendered page: headings at the
// message's level and above, raw HTML, a colour code and a control
// character, and an answer stopped inside its code block.
TEST(MarkdownPage, MessageTextKeepsThePageWhole) {
    constexpr const char* kHostile = R"j({
      "title": "Open <b>", "conversation_id": "c-2", "create_time": 1709640000, "current_node": "u2",
      "mapping": {
        "u1": {"message": {"author": {"role": "user"}, "create_time": 1709640000, "content": {"content_type": "text",
               "parts": ["# Why?\n<style>body{}</style>\u001b[31mred\u001b[0m\u0001"]}}},
        "a1": {"parent": "u1", "message": {"author": {"role": "assistant"}, "content": {"content_type": "text",
               "parts": ["## Summary\n```python\nprint('<x>')"]}}},
        "u2": {"parent": "a1", "message": {"author": {"role": "user"}, "content": {"content_type": "text",
               "parts": ["After"]}}}
      }
    })j";
    EXPECT_EQ(Page(kHostile, BranchChoice::Current), R"j(---
title: "Open \\\x3Cb>"
id: "c-2"
created: 2024-03-05T12:00:00Z
updated: null
---

# Open \<b>

## 1. user · 2024-03-05T12:00:00Z

### Why?
\<style>body{}\</style>redU+0001

## 2. assistant

#### Summary

```python
print('<x>')
```

## 3. user

After
)j");
}

}  // namespace
}  // namespace pd
