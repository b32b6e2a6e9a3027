// The comment composer of the diff: opening it from a gutter click, widening it to a range,
// replies, its three sends, and keeping it with the pull request.

#include "diffcomposer.h"

#include "awaittask.h"

#include <algorithm>

DiffComposer::DiffComposer(const DiffRows &rows, QObject *parent)
    : QObject(parent)
    , m_diffRows(rows)
    , m_composerState(new ComposerState(this))
{
    // The text lives in the ComposerState rather than in the card, so it survives the card being
    // discarded on scrolling. Every change, typed or set from code, passes through keep().
    connect(m_composerState, &ComposerState::textChanged, this, &DiffComposer::keep);
}

void DiffComposer::setActions(DiffActions actions)
{
    // Callbacks cannot be compared, so only the title decides on a rebuild; the composer card is
    // built with it.
    const bool titleChanged = !m_hasActions || actions.commentNowTitle != m_actions.commentNowTitle;
    m_actions = std::move(actions);
    m_hasActions = true;
    if (titleChanged && m_composer)
        Q_EMIT rebuildRequested();
}

void DiffComposer::openComposer(ComposerTarget target, const QString &text)
{
    m_composer = std::move(target);
    // A new generation makes the outcome of a send still running for the previous composer count
    // as stale.
    ++m_composerGeneration;
    m_composerState->reset();
    m_composerState->setText(text);
    // Called directly because the target has changed even if the text has not.
    keep();
    Q_EMIT rebuildRequested();
    // Looked up only after the rebuild request, since the composer has no row until the rows have
    // been rebuilt with it.
    const int row = composerRow();
    if (row >= 0)
        Q_EMIT revealRequested(row);
}

int DiffComposer::composerRow() const
{
    const auto found = std::find_if(m_diffRows.rows().begin(), m_diffRows.rows().end(),
        [](const Row &row) { return row.kind == Row::Kind::composer; });
    return found == m_diffRows.rows().end() ? -1 : int(found - m_diffRows.rows().begin());
}

void DiffComposer::lineClicked(int row, bool extend)
{
    const Row &r = m_diffRows.rows()[size_t(row)];
    if (r.kind != Row::Kind::line)
        return;
    const DiffLine &clicked = line(lineKey(r));
    if (clicked.kind == DiffLine::Kind::meta)
        return;
    // Deleted lines are numbered on the left; added and unchanged ones are taken on the right.
    const DiffSide side = clicked.kind == DiffLine::Kind::deletion ? DiffSide::left : DiffSide::right;
    const std::optional<qint64> number = clicked.number(side);
    if (!number)
        return;
    // Widening needs an open comment, not a reply, in the same file and on the same side. Any
    // other extending click falls through and opens a new composer on the clicked line.
    if (extend && m_composer && !m_composer->replyTo && m_composer->fileIndex == r.file && m_composer->side == side) {
        const qint64 anchor = m_composer->anchor;
        // The anchor stays put while the range grows either way. From anchor 10, a click on 14
        // gives 10 to 14, a later one on 7 gives 7 to 10, and one on 10 itself goes back to a
        // single line. The text is kept.
        m_composer->line = std::max(anchor, *number);
        m_composer->startLine = anchor != *number ? std::optional<qint64>(std::min(anchor, *number)) : std::nullopt;
        keep();
        Q_EMIT rebuildRequested();
        const int composer = composerRow();
        if (composer >= 0)
            Q_EMIT revealRequested(composer);
        return;
    }
    openComposer(
        ComposerTarget { r.file, m_diffRows.files()[r.file].path, side, *number, *number, std::nullopt, std::nullopt });
}

void DiffComposer::openReply(qint64 threadID)
{
    const auto thread = std::find_if(m_diffRows.threads().begin(), m_diffRows.threads().end(),
        [threadID](const CommentThread &t) { return t.id() == threadID; });
    if (thread == m_diffRows.threads().end())
        return;
    const auto file = std::find_if(m_diffRows.files().begin(), m_diffRows.files().end(),
        [&](const DiffFile &f) { return f.path == thread->path(); });
    if (file == m_diffRows.files().end())
        return;
    // A thread without a line gets 0. That does no harm to a reply, which is sent by thread id,
    // titled without a line and left out of isSelected().
    const qint64 line = thread->line().value_or(0);
    openComposer(ComposerTarget { int(file - m_diffRows.files().begin()), thread->path(), thread->side(), line, line,
        std::nullopt, thread->id() });
}

QString DiffComposer::composerTitle() const
{
    if (!m_composer)
        return {};
    if (m_composer->replyTo)
        return QStringLiteral("Reply");
    if (!m_composer->startLine)
        return QStringLiteral("Comment on line %1").arg(m_composer->line);
    return QStringLiteral("Comment on lines %1\u2013%2").arg(*m_composer->startLine).arg(m_composer->line);
}

void DiffComposer::cancelComposer()
{
    if (!m_composer)
        return;
    // With no target left, keep() hands over an empty composer, so the cancelled text is not
    // restored later.
    m_composer.reset();
    keep();
    Q_EMIT rebuildRequested();
}

void DiffComposer::submitComposer(bool now)
{
    if (!m_composer || !m_hasActions)
        return;
    const QString body = m_composerState->text().trimmed();
    if (body.isEmpty())
        return;
    // Copied because the draft path resets `m_composer` before the draft is handed over.
    const ComposerTarget target = *m_composer;
    if (target.replyTo) {
        // A reply has no draft form, so `now` makes no difference here.
        if (m_actions.reply)
            send([reply = m_actions.reply, id = *target.replyTo, body] { return reply(id, body); });
        return;
    }
    const DraftComment draft = DraftComment::make(target.path, target.line, target.startLine, target.side, body);
    if (!now) {
        // Closed before addDraft runs, so whatever that callback sets off finds neither an open
        // composer nor kept text.
        m_composer.reset();
        keep();
        if (m_actions.addDraft)
            m_actions.addDraft(draft);
        Q_EMIT rebuildRequested();
        return;
    }
    if (m_actions.commentNow)
        send([commentNow = m_actions.commentNow, draft] { return commentNow(draft); });
}

// Leaves the composer open and busy until the task ends. Success closes it; failure keeps it open
// with its text and shows the error.
void DiffComposer::send(std::function<QCoro::Task<>()> operation)
{
    m_composerState->setBusy(true);
    m_composerState->setError(std::nullopt);
    // A composer opened while the send ran is another comment: the send leaves it alone.
    const auto current = [this, generation = m_composerGeneration] { return generation == m_composerGeneration; };
    awaitTask(
        this, operation(),
        [this, current] {
            if (!current())
                return;
            m_composer.reset();
            keep();
            m_composerState->setBusy(false);
            Q_EMIT rebuildRequested();
        },
        [this, current](const QString &failure) {
            if (!current())
                return;
            m_composerState->setError(failure);
            m_composerState->setBusy(false);
        });
}

// Returns true only when a composer that was not open before has been brought back.
bool DiffComposer::restoreKept()
{
    const bool wasOpen = m_composer.has_value();
    const std::optional<OpenComposer> kept = m_actions.keptComposer ? m_actions.keptComposer() : std::nullopt;
    // Files still loading are no place for it: it waits for them.
    if (!kept || m_diffRows.files().isEmpty()) {
        // keep() is deliberately not called: it would hand over nothing and wipe the text the pull
        // request still holds.
        m_composer.reset();
        return false;
    }
    const auto file = std::find_if(
        m_diffRows.files().begin(), m_diffRows.files().end(), [&](const DiffFile &f) { return f.path == kept->path; });
    // A file gone from the diff gives -1, but the composer and its text stay.
    const int fileIndex = file == m_diffRows.files().end() ? -1 : int(file - m_diffRows.files().begin());
    m_composer = ComposerTarget { fileIndex, kept->path, kept->side, kept->anchor, kept->line, kept->startLine,
        kept->replyTo };
    // Set before the text, so the keep() triggered by textChanged finds nothing new and does not
    // write the same composer back.
    m_kept = kept;
    m_composerState->setText(kept->text);
    return !wasOpen;
}

void DiffComposer::keep()
{
    std::optional<OpenComposer> kept;
    // Text of only blanks counts as none, but other text is kept untrimmed. The path is stored
    // instead of the file index, which can differ in a new version of the files.
    if (m_composer && !m_composerState->text().trimmed().isEmpty()) {
        kept = OpenComposer { m_composer->path, m_composer->side, m_composer->anchor, m_composer->line,
            m_composer->startLine, m_composer->replyTo, m_composerState->text() };
    }
    if (kept == m_kept)
        return;
    m_kept = kept;
    if (m_actions.keepComposer)
        m_actions.keepComposer(m_kept);
}

bool DiffComposer::isSelected(const LineKey &key) const
{
    if (!m_composer || m_composer->replyTo || m_composer->fileIndex != key.file)
        return false;
    const std::optional<qint64> number = line(key).number(m_composer->side);
    if (!number)
        return false;
    return m_composer->startLine.value_or(m_composer->line) <= *number && *number <= m_composer->line;
}
