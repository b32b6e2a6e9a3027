// The diff pane's state: taking in files, threads and drafts, rebuilding the rows and
// scrolling to a file.

#include "diffcontroller.h"

#include <algorithm>

// The members are built in the order the header declares them, so the metrics and the rows exist
// before the parts that are given them. m_plainFont copies the metrics' font while it is still the
// system's, before a fallback lookup can replace it.
DiffController::DiffController(QObject *parent)
    : QObject(parent)
    , m_diffRows(m_metrics)
    , m_diffRender(m_diffRows, m_metrics)
    , m_diffComposer(m_diffRows)
    , m_diffSelection(m_diffRows, m_diffRender, m_metrics, m_diffComposer)
    , m_plainFont(m_metrics.font)
    , m_fallbackFonts(this, [this](const QFont &font) {
        // The lines laid out so far keep the fonts they were drawn in until they are laid out again.
        m_metrics.font = font;
        m_diffRender.clear();
    })
{
    connect(&m_diffComposer, &DiffComposer::rebuildRequested, this, &DiffController::rebuild);
    connect(&m_diffComposer, &DiffComposer::revealRequested, this, &DiffController::revealRequested);
    connect(&m_diffSelection, &DiffSelection::selectionChanged, this, &DiffController::selectionChanged);
}

DiffController::~DiffController() = default;

void DiffController::setActions(DiffActions actions)
{
    m_diffComposer.setActions(std::move(actions));
}

void DiffController::update(const QList<DiffFile> &files, qint64 version, const QList<CommentThread> &threads,
    const QList<DraftComment> &drafts)
{
    const bool newVersion = version != m_diffRows.version();
    const bool newAnnotations = threads != m_diffRows.threads() || drafts != m_diffRows.drafts();
    if (!newVersion && !newAnnotations)
        return;
    if (newVersion)
        resetFiles(files, version);
    if (newAnnotations)
        m_diffRows.setAnnotations(threads, drafts);
    // The order matters: the composer is placed in files that are already taken in, and before the
    // rebuild, which builds the rows around it. Its row index holds for the new rows, so it is
    // asked for after the rebuild. Without a new version restoreComposer is not called at all.
    const bool reopened = newVersion && restoreComposer();
    rebuild();
    if (reopened && composerRow() >= 0)
        Q_EMIT revealRequested(composerRow());
}

bool DiffController::restoreComposer()
{
    const bool reopened = m_diffComposer.restoreKept();
    // A file folded by default opens to show the composer kept in it.
    const std::optional<ComposerTarget> &target = m_diffComposer.composer();
    // A negative index stands for no file. The check for collapsed keeps the toggle from folding a
    // file that is open.
    if (target && target->fileIndex >= 0 && m_diffRows.isCollapsed(target->fileIndex))
        m_diffRows.toggleCollapsed(target->fileIndex);
    return reopened;
}

void DiffController::resetFiles(const QList<DiffFile> &files, qint64 version)
{
    m_diffRows.resetFiles(files, version);
    // Families added for the last diff are dropped before the lookup for the new one, which reads
    // the files just stored.
    m_metrics.font = m_plainFont;
    m_fallbackFonts.warm(m_diffRows.files(), m_plainFont);
    m_diffRender.reset();
}

void DiffController::rebuild()
{
    ++m_rebuilds;
    m_diffSelection.reset();
    m_diffRows.build(m_diffComposer.composer());
    Q_EMIT rowsChanged();
}

void DiffController::setViewportWidth(int width)
{
    if (m_diffRows.setViewportWidth(width))
        Q_EMIT heightsChanged();
}

void DiffController::toggleFile(int file)
{
    m_diffRows.toggleCollapsed(file);
    rebuild();
    scrollToFile(file);
}

void DiffController::scrollToFile(int file)
{
    if (file < 0 || file >= int(fileRows().size()))
        return;
    Q_EMIT scrollRequested(rowTop(fileRows()[size_t(file)]));
}

void DiffController::jumpFile(int delta, int firstVisibleRow)
{
    if (fileRows().empty())
        return;
    // A header directly below the first visible row counts as current. With headers at rows 0, 10
    // and 25 and row 9 first, the probe is 10: file 1 is current, and a delta of 1 goes to file 2.
    const int probe = firstVisibleRow + 1;
    int current = 0;
    for (int i = int(fileRows().size()) - 1; i >= 0; --i) {
        if (fileRows()[size_t(i)] <= probe) {
            current = i;
            break;
        }
    }
    scrollToFile(std::clamp(current + delta, 0, int(fileRows().size()) - 1));
}

void DiffController::applyScrollRequest(const std::optional<ScrollRequest> &request)
{
    if (!request || request->nonce == m_lastScrollNonce)
        return;
    // The nonce is stored before the index is checked, so a request for a file out of range is
    // used up too.
    m_lastScrollNonce = request->nonce;
    scrollToFile(request->fileIndex);
}

bool DiffController::handleClick(int row, qreal x, bool extend)
{
    // The row must be a valid index. False leaves the click to the caller, which may start a text
    // selection with it.
    const Row &r = rows()[size_t(row)];
    if (r.kind == Row::Kind::file) {
        toggleFile(r.file);
        return true;
    }
    if (r.kind == Row::Kind::line && x < textOrigin()) {
        lineClicked(row, extend);
        return true;
    }
    return false;
}
