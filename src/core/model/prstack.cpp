/*
 * Links pull requests into trees by matching base branches to head branches, flattens each tree
 * into a stack and orders the stacks by their latest update. A builder object holds the child
 * lists and the set of placed ids during one build. The rest derives a stack's title from what its
 * branch names share, compared by whole visible characters, and collects links and ids from its
 * entries.
 */
#include "prstack.h"

#include "amplinks.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The repository is part of the key, so equal branch names in two repositories do not link.
QString headKey(const PullRequest &pr)
{
    return pr.repo + u'#' + pr.headRef;
}

QString baseKey(const PullRequest &pr)
{
    return pr.repo + u'#' + pr.baseRef;
}

// Good for one build() call, since the child lists and placed ids are not reset. It keeps a
// reference to the input list, which must outlive it.
class StackBuilder
{
public:
    explicit StackBuilder(const QList<PullRequest> &prs)
        : m_prs(prs)
    { }

    QList<PRStack> build()
    {
        QHash<QString, qsizetype> heads;
        for (qsizetype i = 0; i < m_prs.size(); ++i) {
            // When two pull requests share a head branch, the earlier one in the input becomes the
            // parent.
            if (!heads.contains(headKey(m_prs[i])))
                heads.insert(headKey(m_prs[i]), i);
        }
        QList<qsizetype> roots;
        for (qsizetype i = 0; i < m_prs.size(); ++i) {
            const auto parent = heads.constFind(baseKey(m_prs[i]));
            // The id comparison makes a pull request whose base equals its own head a root instead
            // of its own child.
            if (parent != heads.cend() && m_prs[*parent].id != m_prs[i].id)
                m_children[m_prs[*parent].id].append(i);
            else
                roots.append(i);
        }
        QList<PRStack> stacks;
        for (qsizetype root : roots)
            addStack(root, stacks);
        // Pull requests whose bases form a loop reach no root: each one still unplaced
        // starts a stack of its own, so that none of them disappears.
        for (qsizetype i = 0; i < m_prs.size(); ++i)
            addStack(i, stacks);
        sortByNewest(stacks);
        return stacks;
    }

private:
    void addStack(qsizetype root, QList<PRStack> &stacks)
    {
        PRStack stack;
        // Nothing is added when the root was already placed; dropping the empty result keeps
        // stacks non-empty, which id() and root() depend on.
        place(root, 0, stack.entries);
        if (!stack.entries.isEmpty())
            stacks.append(std::move(stack));
    }

    // Depth-first, parent before children. If root A has children 5 and 7, and 5 has child 6, the
    // order is A, 5, 6, 7 with depths 0, 0, 0, 1 and positions 1 to 4.
    void place(qsizetype index, qint64 depth, QList<PRStack::Entry> &entries)
    {
        const PullRequest &pr = m_prs[index];
        if (m_placed.contains(pr.id))
            return;
        // Marked before the recursion, so a loop of bases ends when it comes back here.
        m_placed.insert(pr.id);
        entries.append(PRStack::Entry { pr, depth, qint64(entries.size()) + 1 });
        QList<qsizetype> children = m_children.value(pr.id);
        std::stable_sort(children.begin(), children.end(),
            [&](qsizetype a, qsizetype b) { return m_prs[a].number < m_prs[b].number; });
        for (qsizetype c = 0; c < children.size(); ++c)
            place(children[c], c == 0 ? depth : depth + 1, entries);
    }

    static Date newest(const PRStack &stack)
    {
        Date date = stack.entries.first().pr.updatedAt;
        for (const PRStack::Entry &entry : stack.entries)
            date = std::max(date, entry.pr.updatedAt);
        return date;
    }

    static void sortByNewest(QList<PRStack> &stacks)
    {
        QList<std::pair<Date, PRStack>> keyed;
        keyed.reserve(stacks.size());
        for (PRStack &stack : stacks) {
            // The key is taken before the stack is moved from, and computed once rather than at
            // each comparison.
            const Date key = newest(stack);
            keyed.append({ key, std::move(stack) });
        }
        // Stacks with equal dates keep the order in which they were built.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        stacks.clear();
        for (auto &item : keyed)
            stacks.append(std::move(item.second));
    }

    const QList<PullRequest> &m_prs;
    QHash<QString, QList<qsizetype>> m_children;
    QSet<QString> m_placed;
};

QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.append(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// Characters compare by canonical equivalence: a precomposed "é" equals "e" with a combining accent.
bool sameCharacter(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// A digit or sign carrying a combining mark is longer than one code unit and so is not trimmed.
bool isTrimmedCharacter(const QString &grapheme)
{
    static const QString set = QStringLiteral("-_/.0123456789");
    return grapheme.size() == 1 && set.contains(grapheme[0]);
}

}

qsizetype PRStack::pullRequestCount(const QList<PRStack> &stacks)
{
    qsizetype total = 0;
    for (const PRStack &stack : stacks)
        total += stack.entries.size();
    return total;
}

QList<PRStack> PRStack::build(const QList<PullRequest> &prs)
{
    return StackBuilder(prs).build();
}

// For "user/login-1" and "user/login-2" the shared part is "user/login-", trimmed to "user/login";
// it has two segments and the last has five characters, so it is accepted.
std::optional<QString> PRStack::commonBranchPrefix(const QStringList &branches)
{
    if (branches.size() < 2)
        return std::nullopt;
    QStringList prefix = graphemes(branches.first());
    for (qsizetype b = 1; b < branches.size(); ++b) {
        const QStringList other = graphemes(branches[b]);
        qsizetype common = 0;
        while (common < prefix.size() && common < other.size() && sameCharacter(prefix[common], other[common]))
            ++common;
        prefix.resize(common);
    }
    qsizetype begin = 0;
    qsizetype end = prefix.size();
    while (begin < end && isTrimmedCharacter(prefix[begin]))
        ++begin;
    while (end > begin && isTrimmedCharacter(prefix[end - 1]))
        --end;
    const QString trimmed = prefix.mid(begin, end - begin).join(QString());

    const QStringList segments = trimmed.split(u'/', Qt::SkipEmptyParts);
    const bool allNested
        = std::all_of(branches.cbegin(), branches.cend(), [](const QString &b) { return b.contains(u'/'); });
    // If every branch has a slash, one shared segment is not enough: "user/login" and
    // "user/search" share only "user". Passing this check also guarantees that last() below has an
    // element.
    if (segments.size() < (allNested ? 2 : 1))
        return std::nullopt;
    // "fix-1" and "fix-2" leave "fix", three characters, which is too short.
    if (graphemes(segments.last()).size() < 4)
        return std::nullopt;
    return trimmed;
}

QString PRStack::title() const
{
    QStringList branches;
    for (const Entry &entry : entries)
        branches.append(entry.pr.headRef);
    // A single pull request has no common prefix, so it shows its own title.
    return commonBranchPrefix(branches).value_or(root().title);
}

std::optional<QUrl> PRStack::ampArtifactURL() const
{
    for (const Entry &entry : entries) {
        if (auto url = Amp::artifactURL(entry.pr.body))
            return url;
    }
    return std::nullopt;
}

QStringList PRStack::ids() const
{
    QStringList out;
    for (const Entry &entry : entries)
        out.append(entry.pr.id);
    return out;
}
