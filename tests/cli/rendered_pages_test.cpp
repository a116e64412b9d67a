// The pages of an export full of markup that would run, load or reach
// another scheme, as a renderer shows them: the Markdown page through
// cmark-gfm with raw HTML allowed (--unsafe), the HTML page as we wrote it.
// What the messages typed shows as text; no element but what Markdown makes,
// no event handler, no address but http, https, mailto or a relative one.

#include "cli_run.h"
#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace pd::test {
namespace {

// Message texts, as JSON strings.
const char* const kHostileTexts[] = {
    R"j(<script>alert(1)</script>\n<style>body{display:none}</style>\n<img src=x onerror=alert(2)>)j",
    R"j(<iframe src=https://a.example></iframe> <svg onload=alert(3)> <!-- c --> &lt;b&gt;)j",
    R"j(<javascript:alert(4)> <https://ok.example/> [x](javascript:alert(5)) [y](<java\tscript:alert(6)>))j",
    R"j([z](\n  javascript:alert(7)) [d](data:text/html,x) [v](VBScript:x)\n\n[r]: javascript:alert(8)\nuse [r])j",
    R"j(![p](https://tracker.example/p.png) ![q](javascript:alert(9)))j",
    R"j(`<code>` and ``a`b<i>`` and ` lone <u>\n[a](x`y) <b>bold</b> `z`)j",
    R"j(```{=html}\n<script>alert(10)</script>\n```\n`<b>`{=html} [s]{onclick=alert(11)})j",
    R"j(| a | b |\n|---|---|\n| `c | <d>` |\n| x<br>y <sup>2</sup> | e |)j",
    // A bare address takes backslashes and backticks into its link.
    R"j(see http://a.example`x <b>` and www.a.example`<i>` and [q](http://a.example\\`y <s>`))j",
    R"j(\u001b[31mred\u001b[0m \u0007 \u001b]8;;javascript:alert(12)\u0007link\u001b]8;;\u0007)j",
    R"j(# Top\n- item\n  ```\n  <ok>\n  ```\n  <after>\n\n~~~python\nprint('<never closed>'))j",
    R"j(after the open fence <em>x</em>)j",
};

// One conversation of `texts` (JSON strings), its messages in a line,
// alternately the assistant's and the user's. Appended piece by piece: GCC 12
// warns falsely on a chain of "+".
template <std::size_t N>
std::string ConversationExport(const char* const (&texts)[N]) {
    std::string json = R"j([{"title":"<script>alert(0)</script> [t](javascript:x)","create_time":1709640000,)j";
    json += R"j("current_node":"m)j";
    json += std::to_string(N - 1);
    json += R"j(","mapping":{)j";
    for (std::size_t n = 0; n < N; ++n) {
        if (n > 0) json += ',';
        json += "\"m";
        json += std::to_string(n);
        json += "\":{";
        if (n > 0) {
            json += R"j("parent":"m)j";
            json += std::to_string(n - 1);
            json += "\",";
        }
        json += R"j("message":{"author":{"role":")j";
        json += n % 2 == 0 ? "assistant" : "user";
        json += R"j("},"content":{"content_type":"text","parts":[")j";
        json += texts[n];
        json += "\"]}}}";
    }
    json += "}}]";
    return json;
}

// `markdown` as cmark-gfm renders it with its extensions, raw HTML allowed.
QString RenderedByCmarkGfm(const QString& markdown) {
    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {QStringLiteral("--unsafe"), QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"),
                 QStringLiteral("autolink"), QStringLiteral("-e"), QStringLiteral("strikethrough"),
                 QStringLiteral("-e"), QStringLiteral("tasklist")});
    EXPECT_TRUE(cmark.waitForStarted()) << "cmark-gfm is missing: scripts/install-deps.sh installs it";
    cmark.write(markdown.toUtf8());
    cmark.closeWriteChannel();
    EXPECT_TRUE(cmark.waitForFinished());
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// What is wrong in `html`: an element outside `allowed`, an event handler,
// an address of another scheme.
std::vector<std::string> Problems(const QString& html, const QSet<QString>& allowed) {
    std::vector<std::string> problems;
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*([A-Za-z][A-Za-z0-9-]*)([^>]*)>"));
    static const QRegularExpression handler(QStringLiteral("(^|[\\s\"'/])on[a-z]+\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression address(QStringLiteral("(href|src|action|data)\\s*=\\s*(\"[^\"]*\"|'[^']*'|\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression scheme(QStringLiteral("^([a-z][a-z0-9+.-]*):"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!allowed.contains(m.captured(1).toLower()))
            problems.push_back(QStringLiteral("element: %1").arg(m.captured(0)).toStdString());
        const QString attributes = m.captured(2);
        if (attributes.contains(handler))
            problems.push_back(QStringLiteral("handler: %1").arg(m.captured(0)).toStdString());
        for (auto a = address.globalMatch(attributes); a.hasNext();) {
            QString value = a.next().captured(2);
            if (value.startsWith(u'"') || value.startsWith(u'\'')) value = value.mid(1, value.size() - 2);
            value.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                .replace(QStringLiteral("&#58;"), QStringLiteral(":"));
            value.remove(QRegularExpression(QStringLiteral("[\\x00-\\x20]")));
            const QRegularExpressionMatch s = scheme.match(value.toLower());
            if (s.hasMatch() && s.captured(1) != u"http" && s.captured(1) != u"https" && s.captured(1) != u"mailto")
                problems.push_back(QStringLiteral("address: %1").arg(m.captured(0)).toStdString());
        }
    }
    return problems;
}

// What Markdown makes, as cmark-gfm renders it with its extensions.
const QSet<QString> kMarkdownElements = {
    QStringLiteral("p"),          QStringLiteral("h1"),    QStringLiteral("h2"), QStringLiteral("h3"),
    QStringLiteral("h4"),         QStringLiteral("h5"),    QStringLiteral("h6"), QStringLiteral("a"),
    QStringLiteral("code"),       QStringLiteral("pre"),   QStringLiteral("em"), QStringLiteral("strong"),
    QStringLiteral("del"),        QStringLiteral("ul"),    QStringLiteral("ol"), QStringLiteral("li"),
    QStringLiteral("blockquote"), QStringLiteral("hr"),    QStringLiteral("br"), QStringLiteral("table"),
    QStringLiteral("thead"),      QStringLiteral("tbody"), QStringLiteral("tr"), QStringLiteral("th"),
    QStringLiteral("td")};

class RenderedPages : public ::testing::Test {
protected:
    void SetUp() override { writeExport(ConversationExport(kHostileTexts)); }

    void writeExport(const std::string& json) {
        ASSERT_TRUE(tmp_.isValid());
        file_ = tmp_.filePath(QStringLiteral("export.json"));
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json.data(), static_cast<qint64>(json.size()));
    }

    // The one page of the export, written as `format` into its own folder.
    QString exportedPage(const QString& format) {
        const QString out = tmp_.filePath(format);
        const CliRun run = RunCli({QStringLiteral("export"), QStringLiteral("--format"), format, file_, out});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QStringList pages = QDir(out).entryList({QStringLiteral("2024-*")}, QDir::Files);
        if (pages.size() != 1) return {};
        return QString::fromUtf8(ReadAll(out + u'/' + pages.first()));
    }

    QTemporaryDir tmp_;
    QString file_;
};

TEST_F(RenderedPages, MarkdownThroughCmarkGfmRunsNothing) {
    const QString markdown = exportedPage(QStringLiteral("markdown"));
    ASSERT_FALSE(markdown.isEmpty());
    const QString html = RenderedByCmarkGfm(markdown);

    EXPECT_EQ(Problems(html, kMarkdownElements), std::vector<std::string>()) << html.toStdString();
    // Read as typed, not dropped.
    for (const char* typed : {"&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;svg onload=alert(3)&gt;",
                              "[x](javascript:alert(5))", "<code>&lt;code&gt;</code>", "&lt;b&gt;bold&lt;/b&gt;",
                              "print('&lt;never closed&gt;')", "<p>after the open fence &lt;em&gt;x&lt;/em&gt;</p>"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(typed))) << typed << "\n" << html.toStdString();
}

TEST_F(RenderedPages, HtmlPageRunsNothing) {
    const QString page = exportedPage(QStringLiteral("html"));
    ASSERT_FALSE(page.isEmpty());
    const qsizetype body = page.indexOf(QStringLiteral("<body>"));
    ASSERT_GE(body, 0);
    QSet<QString> ours = kMarkdownElements;
    for (const char* element : {"body", "html", "nav", "section", "time"}) ours.insert(QString::fromLatin1(element));
    EXPECT_EQ(Problems(page.mid(body), ours), std::vector<std::string>()) << page.toStdString();
    for (const char* typed :
         {"&lt;script&gt;alert(1)&lt;/script&gt;", "[x](javascript:alert(5))",
          "<td>x<br />y &lt;sup&gt;2&lt;/sup&gt;</td>", "<p>after the open fence &lt;em&gt;x&lt;/em&gt;</p>"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(typed))) << typed;
}

// The links of `html` to http and https, each address as a browser reads it.
std::vector<std::string> WebLinks(const QString& html) {
    static const QRegularExpression link(QStringLiteral("<a href=\"(https?:[^\"]*)\">"));
    std::vector<std::string> hrefs;
    for (auto it = link.globalMatch(html); it.hasNext();)
        hrefs.push_back(it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")).toStdString());
    return hrefs;
}

// A bare address that runs into a tag links up to the tag, in the Markdown
// page as in the HTML page, and one holding a backtick links it: the
// escapes never go into the link.
TEST_F(RenderedPages, BareAddressesLinkUpToATag) {
    const char* const texts[] = {
        R"j(see https://x.example/a<b>bold</b> and (https://x.example/users/<id>) and https://x.example/p.<i>)j",
        R"j(and https://x.example/a`b <u>)j"};
    writeExport(ConversationExport(texts));
    const std::vector<std::string> expected = {"https://x.example/a", "https://x.example/users/", "https://x.example/p",
                                               "https://x.example/a%60b"};
    const QString markdown = RenderedByCmarkGfm(exportedPage(QStringLiteral("markdown")));
    EXPECT_EQ(WebLinks(markdown), expected) << markdown.toStdString();
    EXPECT_TRUE(markdown.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"))) << markdown.toStdString();
    const QString html = exportedPage(QStringLiteral("html"));
    EXPECT_EQ(WebLinks(html.mid(html.indexOf(QStringLiteral("<section")))), expected) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"))) << html.toStdString();
}

// Titles a renderer would cut or decode wrongly in a link: every entry of
// the Markdown index, as cmark-gfm renders it, leads to its page.
TEST(RenderedIndex, LinksOpenTheirPages) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::string json = "[";
    const char* const titles[] = {"C# vs C++ for games", "50%25 off", "100% (really)", "a <b> [c] `d`",
                                  "x?y&z=1 semi;colon's"};
    for (std::size_t i = 0; i < std::size(titles); ++i) {
        if (i > 0) json += ',';
        json += R"j({"title":")j";
        json += titles[i];
        json += R"j(","create_time":1709640000,"mapping":{}})j";
    }
    json += ']';
    const QString file = tmp.filePath(QStringLiteral("titles.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json.data(), static_cast<qint64>(json.size()));
    f.close();
    const QString out = tmp.filePath(QStringLiteral("out"));
    const CliRun run = RunCli({QStringLiteral("export"), file, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {QStringLiteral("-e"), QStringLiteral("table"), out + QStringLiteral("/index.md")});
    ASSERT_TRUE(cmark.waitForStarted()) << "cmark-gfm is missing: scripts/install-deps.sh installs it";
    ASSERT_TRUE(cmark.waitForFinished());
    const QString html = QString::fromUtf8(cmark.readAllStandardOutput());
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">"));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        QString href = it.next().captured(1);
        href.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // As a browser reads the address: a "#" starts the fragment, a "?" the query.
        const QString name = QUrl(href).path(QUrl::FullyDecoded);
        EXPECT_TRUE(QFileInfo(out + u'/' + name).isFile()) << name.toStdString() << "\n" << html.toStdString();
    }
    EXPECT_EQ(links, static_cast<int>(std::size(titles)));
}

}  // namespace
}  // namespace pd::test
