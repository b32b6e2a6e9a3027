/*
 * Lists a diff's files, narrowed by a filter, and reports the one that is picked. The model keeps
 * the full list plus the indices of the files that pass the filter, so a row and a file index
 * differ once something is filtered out. The delegate paints by row, while the view's selection
 * and callback use file indices. New files and new filter text both reset the model, which makes
 * the list lose its current row, so the view puts its remembered selection back afterwards, under
 * a flag that keeps this from counting as a pick.
 */
#include "filelistview.h"

#include "filestatus.h"
#include "labels.h"
#include "palette.h"
#include "plaintext.h"
#include "symbols.h"
#include "text.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Paints one file row: status letter, name over folder, comment badge, counts.
class FileRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for all rows, which the list relies on because it is set to uniform
    // item sizes.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(200, 36); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cast is unchecked: the list has to show a FileListModel directly, because with a
        // proxy model in between, index.model() would be the proxy.
        const auto *model = static_cast<const FileListModel *>(index.model());
        const DiffFile &file = model->file(index.row());
        const int comments = model->comments(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect rect = option.rect.adjusted(6, 1, -6, -1);
        if (option.state & QStyle::State_Selected) {
            QPainterPath path;
            path.addRoundedRect(rect, 6, 6);
            painter->fillPath(path, Palette::withAlpha(Palette::accent(), 0.22));
        } else if (option.state & QStyle::State_MouseOver) {
            QPainterPath path;
            path.addRoundedRect(rect, 6, 6);
            painter->fillPath(path, Palette::quaternary());
        }
        // The letter gets a column 12 wide and a gap of 6, so the name starts 24 from the
        // highlight's left edge.
        int x = rect.left() + 6;
        QFont letterFont = TextStyle::fixed(10);
        letterFont.setBold(true);
        painter->setFont(letterFont);
        painter->setPen(FileStatus::color(file.status));
        painter->drawText(QRect(x, rect.top(), 12, rect.height()), Qt::AlignCenter, FileStatus::letter(file.status));
        x += 18;

        // Right side: counts, then the badge, right to left.
        int right = rect.right() - 6;
        // The widths of the counts vary, so `right` marks the free edge: each piece is drawn
        // ending there and then moves it left by its own width plus a gap. The name gets what
        // remains between `x` and `right`.
        const QFont digits = TextStyle::fixed(10);
        const QFontMetrics digitMetrics(digits);
        painter->setFont(digits);
        const QString removed = QStringLiteral("\u2212%1").arg(file.deletions);
        const QString added = QStringLiteral("+%1").arg(file.additions);
        int width = digitMetrics.horizontalAdvance(removed);
        painter->setPen(Palette::red());
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter, removed);
        right -= width + 6;
        width = digitMetrics.horizontalAdvance(added);
        painter->setPen(Palette::green());
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignVCenter, added);
        right -= width + 6;
        // Without comments the badge takes no room at all, and the name can extend further.
        if (comments > 0) {
            const QFont caption = TextStyle::font(TextStyle::Style::caption2);
            const QString count = QString::number(comments);
            const int textWidth = QFontMetrics(caption).horizontalAdvance(count);
            painter->setFont(caption);
            painter->setPen(Palette::secondary());
            painter->drawText(QRect(right - textWidth, rect.top(), textWidth, rect.height()), Qt::AlignVCenter, count);
            right -= textWidth + 3;
            Symbols::paint(painter, QRectF(right - 11, rect.center().y() - 5, 11, 11), QStringLiteral("text.bubble"),
                Palette::secondary());
            right -= 11 + 6;
        }
        right -= 2;

        // "src/app/main.cpp" has its last slash at 7, giving the name "main.cpp" and the folder
        // "src/app". "README.md" has none, so the whole path is the name and the folder stays
        // empty.
        const int slash = int(file.path.lastIndexOf(QLatin1Char('/')));
        const QString name = slash >= 0 ? file.path.mid(slash + 1) : file.path;
        const QString folder = slash > 0 ? file.path.left(slash) : QString();
        // In a very narrow row the counts can reach past `x`; the floor of 0 keeps the text width
        // from going negative.
        const int textWidth = std::max(0, right - x);
        const QFont nameFont = TextStyle::font(TextStyle::Style::callout);
        const QFont folderFont = TextStyle::font(TextStyle::Style::caption2);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics folderMetrics(folderFont);
        // The name and folder are centred as one block. With line heights of 16 and 13 the block
        // is 30, so in a rectangle 34 high it starts 2 from the top; a name alone starts 9 from
        // the top.
        const int block = nameMetrics.height() + (folder.isEmpty() ? 0 : 1 + folderMetrics.height());
        int y = rect.top() + (rect.height() - block) / 2;
        painter->setFont(nameFont);
        painter->setPen(Palette::primary());
        // Cutting the middle keeps both the start of the name and its extension readable.
        painter->drawText(QRect(x, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(name, Qt::ElideMiddle, textWidth));
        if (!folder.isEmpty()) {
            y += nameMetrics.height() + 1;
            painter->setFont(folderFont);
            painter->setPen(Palette::secondary());
            // Cutting the left end keeps the innermost directories, which tell files of the same
            // name apart.
            painter->drawText(QRect(x, y, textWidth, folderMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                folderMetrics.elidedText(folder, Qt::ElideLeft, textWidth));
        }
        painter->restore();
    }
};

// The filter field's rounded capsule.
class FilterCapsule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A radius of half the height makes the two ends semicircles at whatever height the layout
        // gives.
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(path, Palette::quaternary());
    }
};

} // namespace

bool FileListModel::matches(const QString &path, const QString &filter)
{
    return Text::containsIgnoringCase(path, filter);
}

// Threads and drafts are added up per path: two threads and one draft on a file give a count of 3.
// A thread counts once, however many replies it has.
void FileListModel::setFiles(
    const QList<DiffFile> &files, const QList<CommentThread> &threads, const QList<DraftComment> &drafts)
{
    beginResetModel();
    m_files = files;
    m_counts.clear();
    for (const CommentThread &thread : threads)
        ++m_counts[thread.path()];
    for (const DraftComment &draft : drafts)
        ++m_counts[draft.path];
    // This has to run before the reset ends: until then m_shown still holds indices into the
    // previous files, which may be out of range in the new list.
    refilter();
    endResetModel();
}

void FileListModel::setFilter(const QString &filter)
{
    beginResetModel();
    m_filter = filter;
    refilter();
    endResetModel();
}

// Rebuilds the shown indices from scratch in ascending order, so the rows keep the order of the
// diff. Both callers run it between beginResetModel() and endResetModel().
void FileListModel::refilter()
{
    m_shown.clear();
    for (int i = 0; i < m_files.size(); ++i) {
        if (matches(m_files[i].path, m_filter))
            m_shown.append(i);
    }
}

int FileListModel::comments(int row) const
{
    // value() gives 0 for a path without comments and, unlike operator[], adds no entry.
    return m_counts.value(file(row).path);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invisible root has rows, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return file(index.row()).path;
    case Qt::ToolTipRole:
        return PlainText::toolTip(file(index.row()).path);
    case FileIndexRole:
        return fileIndex(index.row());
    case CommentsRole:
        return comments(index.row());
    default:
        return {};
    }
}

FileListView::FileListView(std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Palette::controlBackground());
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *capsule = new FilterCapsule(this);
    auto *capsuleLayout = new QHBoxLayout(capsule);
    capsuleLayout->setContentsMargins(12, 7, 12, 7);
    capsuleLayout->setSpacing(6);
    auto *icon = new QLabel(capsule);
    icon->setPixmap(
        Symbols::pixmap(QStringLiteral("line.3.horizontal.decrease"), 14, Palette::secondary(), devicePixelRatioF()));
    capsuleLayout->addWidget(icon);
    m_filter = new QLineEdit(capsule);
    m_filter->setFrame(false);
    m_filter->setPlaceholderText(QStringLiteral("Filter 0 files"));
    m_filter->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    capsuleLayout->addWidget(m_filter, 1);
    auto *filterBox = new QVBoxLayout;
    filterBox->setContentsMargins(10, 10, 10, 10);
    filterBox->addWidget(capsule);
    layout->addLayout(filterBox);
    m_noMatch = PlainText::label(QStringLiteral("No files match the filter"), this);
    m_noMatch->setObjectName(QStringLiteral("noMatchingFiles"));
    m_noMatch->setFont(TextStyle::font(TextStyle::Style::callout));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(10, 6, 10, 6);
    Labels::tinted(m_noMatch, Palette::secondary());
    m_noMatch->hide();
    layout->addWidget(m_noMatch);

    m_model = new FileListModel(this);
    m_list = new QListView(this);
    m_list->setModel(m_model);
    // The view does not take ownership of a delegate; the parent given here frees it.
    m_list->setItemDelegate(new FileRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    layout->addWidget(m_list, 1);

    // If the filter hides the selected file, m_selection still remembers it, so its row is
    // highlighted again once the filter lets it through.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setFilter(text);
        restoreSelection();
        refreshNoMatch();
    });
    // setModel() creates the selection model, so this connection has to come after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_restoring || !current.isValid())
            return;
        const int file = m_model->fileIndex(current.row());
        if (m_selection == file)
            return;
        // The selection is stored before the callback runs, so code called from it already reads
        // the new value from selection().
        m_selection = file;
        if (m_onSelect)
            m_onSelect(file);
    });
}

void FileListView::setFiles(
    const QList<DiffFile> &files, const QList<CommentThread> &threads, const QList<DraftComment> &drafts)
{
    m_model->setFiles(files, threads, drafts);
    m_filter->setPlaceholderText(QStringLiteral("Filter %1 files").arg(files.size()));
    restoreSelection();
    refreshNoMatch();
}

void FileListView::refreshNoMatch()
{
    // An empty diff without filter text shows no message, since the filter is not the reason for
    // the empty list.
    m_noMatch->setVisible(m_model->rowCount() == 0 && !m_filter->text().isEmpty());
}

// Goes through the list's current row, so the callback runs just as for a click. A file hidden by
// the filter has no row, and the call then changes nothing.
void FileListView::select(int fileIndex)
{
    const int row = m_model->rowOf(fileIndex);
    if (row >= 0)
        m_list->setCurrentIndex(m_model->index(row));
}

void FileListView::restoreSelection()
{
    // setCurrentIndex() emits currentChanged at once, inside this call; the flag makes the handler
    // ignore it, so a refresh of the files or filter does not scroll the diff.
    m_restoring = true;
    const int row = m_selection ? m_model->rowOf(*m_selection) : -1;
    if (row >= 0)
        m_list->setCurrentIndex(m_model->index(row));
    else
        m_list->clearSelection();
    m_restoring = false;
}
