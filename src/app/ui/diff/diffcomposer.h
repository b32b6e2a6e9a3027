#pragma once

#include "composerstate.h"
#include "composertarget.h"
#include "diffactions.h"
#include "diffrows.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The comment composer of the diff: where it stands (a line, a range of lines or a reply), its
// state, and its sends through the detail pane's actions. The rows follow it: every change of
// where it stands asks for them to be made again. A composer with text is handed to the pull
// request to keep (actions' keepComposer) until the text is added, sent or dropped, and comes
// back from it with each new version of the files.
class DiffComposer : public QObject
{
    Q_OBJECT

public:
    using Row = DiffRows::Row;
    using LineKey = DiffRows::LineKey;

    explicit DiffComposer(const DiffRows &rows, QObject *parent = nullptr);

    const DiffActions &actions() const { return m_actions; }
    void setActions(DiffActions actions);
    const std::optional<ComposerTarget> &composer() const { return m_composer; }
    ComposerState *composerState() const { return m_composerState; }
    QString composerTitle() const;
    int composerRow() const;
    void lineClicked(int row, bool extend);
    void openComposer(ComposerTarget target, const QString &text = {});
    void openReply(qint64 threadID);
    void submitComposer(bool now);
    void cancelComposer();
    // A new version of the files: the composer the pull request keeps stands in them again (at
    // its lines or its thread, or where those are gone at the top of its file, or of the diff
    // when its file left it); without one the composer closes. The rows are made again anyway.
    // True when that opened a composer that was closed.
    bool restoreKept();
    // Whether the line lies in the range of the open new-comment composer.
    bool isSelected(const LineKey &key) const;

Q_SIGNALS:
    // The composer opened, moved or closed: the rows are to be made again.
    void rebuildRequested();
    // Asks the pane to bring the row into view.
    void revealRequested(int row);

private:
    DiffLine line(const LineKey &key) const { return m_diffRows.line(key); }
    static LineKey lineKey(const Row &row) { return DiffRows::lineKey(row); }
    // Sends the open composer's comment: busy until it is sent, then closed, or its failure shown.
    void send(std::function<QCoro::Task<>()> operation);
    // Hands the composer over to be kept when that changed: where it stands and its text, or
    // nothing when it is closed or its text blank.
    void keep();

    const DiffRows &m_diffRows;
    DiffActions m_actions;
    bool m_hasActions = false;
    std::optional<ComposerTarget> m_composer;
    std::optional<OpenComposer> m_kept;
    quint64 m_composerGeneration = 0;
    ComposerState *m_composerState;
};
