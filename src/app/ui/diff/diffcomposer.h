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
// where it stands asks for them to be made again.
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
    // A new version of the files closes the composer; the rows are made again anyway.
    void reset() { m_composer.reset(); }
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

    const DiffRows &m_diffRows;
    DiffActions m_actions;
    bool m_hasActions = false;
    std::optional<ComposerTarget> m_composer;
    quint64 m_composerGeneration = 0;
    ComposerState *m_composerState;
};
