/*
 * Supplies tour scenes that show a pull request's diff, its review threads and its comment
 * composer. The detail scenes share one path: the sample diff and comments are handed to
 * `w.github`, a detail view is built for that same pull request, and a second function answers
 * false until the view is filled. In some scenes that second function also clicks, types or
 * selects before it answers true, so it has to be called again after a false. The wide text scene
 * skips the server and gives a parsed diff straight to a pane. Line numbers used further down
 * point into the sample diff.
 */
#include "commentbody.h"
#include "diffpane.h"
#include "diffparser.h"
#include "filelistview.h"
#include "prdetailview.h"
#include "tour.h"
#include "viewfactories.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

namespace {

// A pull request's diff as reviewers meet it: several hunks, tabs, a long line that wraps,
// text in other scripts and an emoji, a new document, a lock file, a binary and a rename.
QByteArray sampleDiff()
{
    // Threads, draft, composer and selection below depend on the first hunk's numbering. Its new
    // side starts at 12 and removed lines take no number, so `{` is 14, `tokens.reserve` 16, the
    // `isSpace` test 19, `continue;` 20 and `++count;` 21, with the closing brace at 22. The
    // second hunk covers 50 to 56. Adding or dropping a line here moves what the scenes hit.
    QString diff;
    diff += QStringLiteral("diff --git a/src/parser/tokenizer.cpp b/src/parser/tokenizer.cpp\n"
                           "index 3f2a1b0..9c8d7e6 100644\n"
                           "--- a/src/parser/tokenizer.cpp\n"
                           "+++ b/src/parser/tokenizer.cpp\n"
                           "@@ -12,9 +12,11 @@ namespace parser {\n"
                           " // Splits one line of source text into tokens.\n"
                           " std::vector<Token> Tokenizer::split(std::string_view line)\n"
                           " {\n"
                           "-\tstd::vector<Token> tokens;\n"
                           "-\tint count = 0;\n"
                           "+\tstd::vector<Token> tokens;\n"
                           "+\ttokens.reserve(line.size() / 4);\n"
                           "+\tsize_t count = 0;\n"
                           " \tfor (char c : line) {\n"
                           "-\t\tif (c == ' ') continue;\n"
                           "+\t\tif (isSpace(c)) // \"naïve\" spaces, café — 日本語 too 😀\n"
                           "+\t\t\tcontinue;\n"
                           " \t\t++count;\n"
                           " \t}\n"
                           "@@ -48,6 +50,7 @@ bool Tokenizer::isSpace(char c)\n"
                           " \treturn c == ' ' || c == '\\t';\n"
                           " }\n"
                           " \n"
                           "+static const char *kLongMessage = \"The tokenizer reached the end of its input while a "
                           "string literal, a block comment or a raw string was still open; the partial token is "
                           "returned as it is so that the caller can report where it started.\";\n"
                           " int Tokenizer::column() const\n"
                           " {\n"
                           " \treturn m_column;\n"
                           "diff --git a/src/parser/tokenizer.h b/src/parser/tokenizer.h\n"
                           "index 1111111..2222222 100644\n"
                           "--- a/src/parser/tokenizer.h\n"
                           "+++ b/src/parser/tokenizer.h\n"
                           "@@ -20,7 +20,7 @@ class Tokenizer\n"
                           " public:\n"
                           "-\tint count() const;\n"
                           "+\tsize_t count() const;\n"
                           " \tint column() const;\n"
                           "\\ No newline at end of file\n"
                           "diff --git a/docs/Übersicht.md b/docs/Übersicht.md\n"
                           "new file mode 100644\n"
                           "index 0000000..3333333\n"
                           "--- /dev/null\n"
                           "+++ b/docs/Übersicht.md\n"
                           "@@ -0,0 +1,3 @@\n"
                           "+# Überblick über den Tokenizer\n"
                           "+\n"
                           "+Der Tokenizer zerlegt eine Zeile in Wörter, Zahlen und Zeichenketten.\n"
                           "diff --git a/package-lock.json b/package-lock.json\n"
                           "index 4444444..5555555 100644\n"
                           "--- a/package-lock.json\n"
                           "+++ b/package-lock.json\n"
                           "@@ -1,3 +1,3 @@\n"
                           " {\n"
                           "-  \"version\": \"1.0.0\"\n"
                           "+  \"version\": \"1.1.0\"\n"
                           "diff --git a/assets/logo.png b/assets/logo.png\n"
                           "index 6666666..7777777 100644\n"
                           "Binary files a/assets/logo.png and b/assets/logo.png differ\n"
                           "diff --git a/old/name.txt b/new/name.txt\n"
                           "similarity index 100%\n"
                           "rename from old/name.txt\n"
                           "rename to new/name.txt\n");
    return diff.toUtf8();
}

// Forms one review comment as JSON with the field names of GitHub's REST API. The side is fixed to
// RIGHT, so `line` counts on the new side of the diff. Pass no `line` for a comment whose code is
// gone, and `inReplyTo` for an answer to an earlier comment's id.
QJsonObject comment(qint64 id, const QString &path, std::optional<qint64> line, const QString &login,
    const QString &body, const QString &createdAt, std::optional<qint64> inReplyTo = {})
{
    QJsonObject object { { QStringLiteral("id"), id }, { QStringLiteral("path"), path },
        { QStringLiteral("side"), QStringLiteral("RIGHT") }, { QStringLiteral("body"), body },
        { QStringLiteral("user"), QJsonObject { { QStringLiteral("login"), login } } },
        { QStringLiteral("created_at"), createdAt } };
    // A missing line is sent as an explicit null, whereas the reply id is left out altogether when
    // unset: comment 503 carries a null `line`, and comment 501 has no `in_reply_to_id` key.
    object.insert(QStringLiteral("line"), line ? QJsonValue(*line) : QJsonValue());
    if (inReplyTo)
        object.insert(QStringLiteral("in_reply_to_id"), *inReplyTo);
    return object;
}

}

// Gives the first pull request to review a diff and three comments. It only fills the server side,
// so call it before building a view that is to show them.
void Tour::serveSampleDetail(TourWorld &w)
{
    // `detailScene` picks its pull request by the same expression; if the two differed, the view
    // would open on one without this diff and these comments.
    const FakePR fake = SampleDashboard::toReview().first();
    w.github.serveDiff(fake, sampleDiff());
    // Both times are taken relative to now, so the comments keep the same age whenever the tour
    // runs. "Today" means two hours ago: run at 01:00 UTC, it carries the previous date.
    const QString today = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600).toString(Qt::ISODate);
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
    w.github.serveComments(fake,
        { comment(501, QStringLiteral("src/parser/tokenizer.cpp"), 16, QStringLiteral("kenji"),
              QStringLiteral("Should this be **`size_t`** everywhere? See [the guide](https://example.com/guide).\n"
                             "# not a heading\n- not a list <b>not bold</b>"),
              yesterday),
            comment(502, QStringLiteral("src/parser/tokenizer.cpp"), 16, QStringLiteral("sofia"),
                QStringLiteral("Yes — changed it in the header too."), today, 501),
            comment(503, QStringLiteral("src/parser/tokenizer.cpp"), std::nullopt, QStringLiteral("renée"),
                QStringLiteral("This was about the old loop."), yesterday) });
}

namespace {

QWidget *detailScene(TourWorld &w)
{
    w.sampleModel();
    const FakePR fake = SampleDashboard::toReview().first();
    // Comes before the view is constructed, so that the view's requests find the diff and comments
    // in place.
    Tour::serveSampleDetail(w);
    auto *view = new PRDetailView(w.model.get(), w.pr(fake.id), ViewFactories::detailParts());
    view->detail()->setDrafts({ DraftComment::make(QStringLiteral("src/parser/tokenizer.cpp"), 21, 20, DiffSide::right,
        QStringLiteral("Could `isSpace` be *constexpr*?")) });
    return view;
}

// Tells whether files, threads and rendered comment bodies are all there. The cast is unchecked,
// so use it only with scenes that return a PRDetailView.
bool loaded(QWidget *widget)
{
    auto *view = static_cast<PRDetailView *>(widget);
    if (view->detail()->files().isEmpty() || view->detail()->threads().isEmpty())
        return false;
    // Comment bodies are rendered off the main thread: wait for those on show.
    const QList<CommentBody *> bodies = view->findChildren<CommentBody *>();
    // `all_of` is true for an empty list, so without the first test a view that has not created
    // its comment widgets yet would count as loaded.
    return !bodies.isEmpty()
        && std::all_of(bodies.begin(), bodies.end(), [](CommentBody *body) { return body->isRendered(); });
}

// The row of the first file's line with that new-side number.
int firstFileLine(const DiffController *controller, qint64 newLine)
{
    const auto &rows = controller->rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        // The row kind is tested first, so a line key is formed only for rows that are lines. File
        // 0 is the first file of the diff; the same number in a later file is passed over.
        if (rows[r].kind == DiffController::Row::Kind::line && rows[r].file == 0
            && controller->line(DiffController::lineKey(rows[r])).newLine == newLine)
            return int(r);
    }
    // No such line in the first file. The callers here ask for 14 and 19, both within the first
    // hunk's 12 to 22.
    return -1;
}

// Once the diff and its comments are in (false before), opens the composer under the first
// file's line 14 with a question typed and hands the controller to `then`, once.
bool askOnLine14(QWidget *widget, const std::function<void(DiffController *)> &then)
{
    if (!loaded(widget))
        return false;
    DiffController *controller = static_cast<PRDetailView *>(widget)->diffPane()->controller();
    // An open composer marks the step as done: a repeated call answers true without clicking
    // again, resetting the typed text or running `then` a second time.
    if (controller->composer())
        return true;
    controller->lineClicked(firstFileLine(controller, 14), false);
    controller->composerState()->setText(QStringLiteral("Reserve after the early return?"));
    then(controller);
    return true;
}

// Opens the composer under a line and selects text on two other lines.
bool composing(QWidget *widget)
{
    return askOnLine14(widget, [](DiffController *controller) {
        // Looked up after the composer has opened, so the row index and the row tops below belong
        // to the layout that includes it.
        const int first = firstFileLine(controller, 19);
        const qreal origin = controller->textOrigin();
        const qreal cw = controller->metrics().charWidth;
        controller->beginSelection(QPointF(origin + 6 * cw, controller->rowTop(first) + 4), 1);
        controller->dragSelection(QPointF(origin + 12 * cw, controller->rowTop(first + 1) + 4));
    });
}

// A send that failed: the composer keeps its text and tells why, in red under its buttons, a
// long reason wrapping.
bool failedSend(QWidget *widget)
{
    return askOnLine14(widget, [](DiffController *controller) {
        // Set after the question was typed, so the composer shows text and error together. Nothing
        // is actually sent.
        controller->composerState()->setError(QStringLiteral("GitHub returned 422: Validation Failed: "
                                                             "pull_request_review_thread.line must be part of the "
                                                             "diff, pull_request_review_thread.diff_hunk can't be "
                                                             "blank"));
    });
}

// A composer kept from an earlier start whose line this version of the diff no longer has: it
// comes back with its text at the top of its file.
QWidget *keptComposerScene(TourWorld &w)
{
    auto *view = static_cast<PRDetailView *>(detailScene(w));
    view->detail()->setOpenComposer(OpenComposer { QStringLiteral("src/parser/tokenizer.cpp"), DiffSide::right, 90, 90,
        std::nullopt, std::nullopt, QStringLiteral("Does this still hold once the loop is gone?") });
    return view;
}

// The run banner centred at the pane's bottom, beside a file filter that matches nothing.
QWidget *bannerScene(TourWorld &w)
{
    auto *view = static_cast<PRDetailView *>(detailScene(w));
    AgentRun run;
    run.id = QUuid::createUuid();
    // Ties the run to the pull request on show, the link by which the view can tell that the run
    // is its own.
    run.prID = view->pr().id;
    run.title = QStringLiteral("Fix failing CI: engine#4812");
    run.state = AgentRun::State::sent(std::nullopt);
    w.model->setAgentRun(run);
    view->fileList()->filterField()->setText(QStringLiteral("Café"));
    return view;
}

// Ready once the diff is loaded and the banner rests in its final place. A banner that still
// carries a graphics effect does not count, nor does one whose geometry differs from what
// `bannerGeometry` computes for the view's present size.
bool bannerPlaced(QWidget *widget)
{
    auto *view = static_cast<PRDetailView *>(widget);
    const QWidget *banner = view->runBanner();
    return loaded(widget) && banner && !banner->graphicsEffect()
        && banner->geometry() == PRDetailView::bannerGeometry(view->rect(), *banner);
}

// Text of other widths: a long Chinese line that wraps, Japanese and Korean, emoji with and
// without presentation selectors, combining accents and tabs, a changed word in Chinese and a
// selection over wide characters.
QWidget *wideTextScene(TourWorld &)
{
    // The accents are written as escapes, which keeps each combining mark a code point of its own
    // after its base letter: `e` followed by U+0301, not a single `é`. The two Chinese sentences
    // differ in one word, and each is joined from adjacent literals into one diff line.
    const QString diff
        = QStringLiteral("diff --git a/docs/说明.md b/docs/说明.md\n"
                         "index 1234567..89abcde 100644\n"
                         "--- a/docs/说明.md\n"
                         "+++ b/docs/说明.md\n"
                         "@@ -1,9 +1,9 @@\n"
                         " # 差异视图的说明\n"
                         "-这个工具用来审阅拉取请求中的改动，每一行都按照显示宽度换行，宽字符占两列，组合字符不占列，制"
                         "表符跳到下一个制表位，"
                         "所以绘制出来的内容和测量出来的内容完全一致，不会有任何字符被截断或者点击到错误的位置。\n"
                         "+这个工具用来审阅合并请求中的改动，每一行都按照显示宽度换行，宽字符占两列，组合字符不占列，制"
                         "表符跳到下一个制表位，"
                         "所以绘制出来的内容和测量出来的内容完全一致，不会有任何字符被截断或者点击到错误的位置。\n"
                         " 日本語：差分ビューはカタカナ（ｶﾀｶﾅ）も正しく並べます。\n"
                         " 한국어: 차이 보기는 한글도 두 칸으로 셉니다.\n"
                         "-Emoji: 😀 🎉 ☺ ✔ 👍\n"
                         "+Emoji: 😀 🎉 ☺️ ✔️ 👍🏽 👨‍👩‍👧 🇩🇪 1️⃣\n"
                         " Accents: cafe\u0301 nai\u0308ve n\u0303 Z\u0307\u0323\n"
                         "-\tTab\t中\tstops\n"
                         "+\tTab\t中文\tstops\tevery\tfour\n");
    auto *pane = new DiffPane;
    // Parsed and shown at once, with no request to wait for, which is why the scene's second
    // function can select straight away.
    pane->showDiff(DiffParser::parse(diff.toUtf8()), 0, {}, {});
    return pane;
}

// Selects from the middle of the long Chinese line into the next one.
bool wideTextSelected(QWidget *widget)
{
    DiffController *controller = static_cast<DiffPane *>(widget)->controller();
    // A selection already made is left as it is when this is called again.
    if (controller->rows().size() < 4 || controller->selection())
        return true;
    const qreal origin = controller->textOrigin();
    const qreal cw = controller->metrics().charWidth;
    // Offsets count single-width columns. With wide characters taking two, 20 columns are ten
    // Chinese characters into the text and 16 columns are eight.
    controller->beginSelection(QPointF(origin + 20 * cw, controller->rowTop(3) + 19 + 4), 1);
    controller->dragSelection(QPointF(origin + 16 * cw, controller->rowTop(4) + 4));
    return true;
}

NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("diff-wide-text"), QSize(900, 420), wideTextScene, wideTextSelected });
// Shares its builder with the two composer scenes below; what sets them apart is the second
// function, which here only waits.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("detail-pane"), QSize(1200, 820), detailScene, loaded });
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("detail-pane-banner"), QSize(1200, 820), bannerScene, bannerPlaced });
// The description's line over the first file's card and the composer's text box, also at the
// fractional scales where lines fall between device pixels.
NIMBREL_TOUR_SCENE(
    TourScene { QStringLiteral("diff-composer"), QSize(1100, 760), detailScene, composing, { 1.25, 1.5 } });
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("diff-composer-error"), QSize(1100, 760), detailScene, failedSend });
// Waiting is enough here, since the builder has already set the composer.
NIMBREL_TOUR_SCENE(TourScene { QStringLiteral("diff-composer-kept"), QSize(1100, 760), keptComposerScene, loaded });

}
