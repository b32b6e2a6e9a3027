/*
 * Checks how review comments are grouped into threads, and how comments and drafts are written to
 * and read from JSON. CommentThread::group puts a comment under the id it answers, or under its
 * own id when it answers none, and sorts by time. A thread then takes its id, path, line and side
 * from its first comment. Lists are decoded as a whole: one bad element throws DecodingError for
 * the entire list.
 */
#include "commentthread.h"
#include "draftcomment.h"
#include "samples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A comment known by its id, creation time and the comment it answers.
ReviewComment at(qint64 id, double time, std::optional<qint64> inReplyTo = std::nullopt)
{
    ReviewComment comment = Samples::comment(id, time, inReplyTo);
    comment.path = u"file"_s + QString::number(id);
    comment.line = id * 10;
    comment.side = id % 2 ? DiffSide::right : DiffSide::left;
    return comment;
}

using Threads = QList<QList<qint64>>;

// Reduces the threads to lists of ids, so that a case can be written and compared in one line.
Threads grouped(const QList<ReviewComment> &comments)
{
    Threads out;
    for (const CommentThread &thread : CommentThread::group(comments)) {
        QList<qint64> ids;
        for (const ReviewComment &comment : thread.comments)
            ids.append(comment.id);
        out.append(ids);
    }
    return out;
}

struct GroupCase
{
    const char *name;
    QList<ReviewComment> comments;
    Threads threads;
};

// Names the case in test output.
void PrintTo(const GroupCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommentThreadGroupTest : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(CommentThreadGroupTest, GroupsByTheAnsweredCommentInTimeOrder)
{
    EXPECT_EQ(grouped(GetParam().comments), GetParam().threads);
}

// Threads are ordered by the time of their first comment, and equal times keep the input order. In
// RepliesToAMissingComment both replies name 99, so they share a thread even though 99 is not in
// the list, and the one from time 20 comes before the one from time 30. An answer is followed one
// step and no further: comment 3 answers 2, which itself belongs to 1, so 3 stands alone.
INSTANTIATE_TEST_SUITE_P(Cases, CommentThreadGroupTest,
    ::testing::Values(GroupCase { "Empty", {}, {} },
        GroupCase { "ReplyJoinsItsThread", { at(2, 20, 1), at(3, 15), at(1, 10) }, { { 1, 2 }, { 3 } } },
        GroupCase { "SameOrderWhateverTheInput", { at(3, 15), at(1, 10), at(2, 20, 1) }, { { 1, 2 }, { 3 } } },
        GroupCase {
            "EqualTimesKeepInputOrder", { at(5, 10), at(4, 10), at(7, 30, 5), at(6, 30, 5) }, { { 5, 7, 6 }, { 4 } } },
        GroupCase { "OlderReplyComesFirst", { at(1, 50), at(2, 20, 1) }, { { 2, 1 } } },
        GroupCase { "RepliesToAMissingComment", { at(8, 30, 99), at(9, 20, 99), at(1, 10) }, { { 1 }, { 9, 8 } } },
        GroupCase { "ReplyToAReplyOpensItsOwnThread", { at(1, 10), at(2, 20, 1), at(3, 30, 2) }, { { 1, 2 }, { 3 } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommentThread, ReadsItsFirstCommentInTimeOrder)
{
    ReviewComment opening = at(1, 50);
    // The answered comment loses its line, yet the thread below still reports one, because the
    // reply is older and so comes first.
    opening.line.reset();
    const QList<CommentThread> threads = CommentThread::group({ opening, at(2, 20, 1) });
    ASSERT_EQ(threads.size(), 1);
    // The id is that of the earliest comment, 2, and not that of comment 1, which the reply names.
    EXPECT_EQ(threads[0].id(), 2);
    EXPECT_EQ(threads[0].path(), u"file2"_s);
    EXPECT_EQ(threads[0].line(), 20);
    EXPECT_EQ(threads[0].side(), DiffSide::left);

    // Alone, the same comment is the first, and the thread has no line to report.
    const QList<CommentThread> lineless = CommentThread::group({ opening });
    EXPECT_EQ(lineless[0].line(), std::nullopt);
}

TEST(ReviewCommentJson, RoundTripsWithAndWithoutOptionals)
{
    // The fractional time must come back exactly, since the comparison covers the creation time as
    // well.
    const ReviewComment full = Samples::comment(7, 123.456789, 3);
    ReviewComment bare = full;
    bare.line.reset();
    bare.startLine.reset();
    bare.inReplyTo.reset();
    bare.url.reset();
    EXPECT_EQ(ReviewComment::decodeList(ReviewComment::encodeList({ full, bare })), (QList { full, bare }));
    // Unset optionals are left out rather than written as null, which leaves the six required keys
    // in sorted order.
    EXPECT_EQ(
        bare.toJson().keys(), (QStringList { u"author"_s, u"body"_s, u"createdAt"_s, u"id"_s, u"path"_s, u"side"_s }));
    EXPECT_EQ(ReviewComment::encodeList({}), QByteArray("[]"));
}

TEST(ReviewCommentJson, OneBadElementFailsTheWholeList)
{
    // The first list has a valid element before one whose side is in lower case, so its good
    // comment must not be returned alone. The others cover a missing time, a null body, a
    // malformed link, an id given as text, an element that is no object, and an object in place of
    // the array.
    const char *lists[] = {
        R"([{"id":1,"path":"a","side":"RIGHT","body":"","author":"x","createdAt":1},{"id":2,"path":"a","side":"right","body":"","author":"x","createdAt":1}])",
        R"([{"id":1,"path":"a","side":"LEFT","body":"","author":"x"}])",
        R"([{"id":1,"path":"a","side":"LEFT","body":null,"author":"x","createdAt":1}])",
        R"([{"id":1,"path":"a","side":"LEFT","body":"","author":"x","createdAt":1,"url":"::"}])",
        R"([{"id":"1","path":"a","side":"LEFT","body":"","author":"x","createdAt":1}])",
        R"([1])",
        R"({})",
    };
    for (const char *json : lists)
        EXPECT_THROW(ReviewComment::decodeList(json), DecodingError) << json;
    // A null line is read as no line, and an unknown key is skipped.
    EXPECT_EQ(ReviewComment::decodeList(
                  R"([{"id":1,"path":"a","side":"LEFT","body":"","author":"x","createdAt":1,"line":null,"extra":[]}])")
                  .size(),
        1);
}

// Equal content does not make equal drafts: the random id made for each call is part of the value,
// so the same text can be drafted twice on one line.
TEST(DraftComment, NewDraftsGetFreshIds)
{
    const DraftComment a = DraftComment::make(u"a.cpp"_s, 3, std::nullopt, DiffSide::right, u"body"_s);
    const DraftComment b = DraftComment::make(u"a.cpp"_s, 3, std::nullopt, DiffSide::right, u"body"_s);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id.version(), QUuid::Random);
}

TEST(DraftCommentJson, RoundTripsWithAnUpperCaseId)
{
    const DraftComment single = DraftComment::make(u"a.cpp"_s, 3, std::nullopt, DiffSide::left, u"x"_s);
    const DraftComment range = DraftComment::make(u"b.cpp"_s, 9, 4, DiffSide::right, u"y\n🎉"_s);
    const QByteArray json = DraftComment::encodeList({ single, range });
    EXPECT_EQ(DraftComment::decodeList(json), (QList { single, range }));
    const QString id = single.toJson().value(u"id").toString();
    // The stored id is the bare 36-character form in upper case, whereas QUuid::toString by
    // default gives lower case with braces.
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(single.toJson().contains(u"startLine"));
}

TEST(DraftCommentJson, OneBadDraftFailsTheWholeList)
{
    // The first entry is one list split over two literals, and its second draft lacks the side. An
    // id in braces is refused although QUuid itself can read that form. Unlike a review comment, a
    // draft must have a line, so null fails.
    const char *lists[] = {
        R"([{"id":"6F1C9E0B-2D5A-4B8E-9C3F-1A2B3C4D5E6F","path":"a","line":1,"side":"LEFT","body":""},)"
        R"({"id":"7F1C9E0B-2D5A-4B8E-9C3F-1A2B3C4D5E6F","path":"a","line":1,"body":""}])",
        R"([{"id":"not-a-uuid","path":"a","line":1,"side":"LEFT","body":""}])",
        R"([{"id":"{6F1C9E0B-2D5A-4B8E-9C3F-1A2B3C4D5E6F}","path":"a","line":1,"side":"LEFT","body":""}])",
        R"([{"id":"6F1C9E0B-2D5A-4B8E-9C3F-1A2B3C4D5E6F","path":"a","line":null,"side":"LEFT","body":""}])",
    };
    for (const char *json : lists)
        EXPECT_THROW(DraftComment::decodeList(json), DecodingError) << json;
}

}
