#include "sidebar.h"

#include "appmodel.h"
#include "emptystate.h"
#include "refresherrorbanner.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"
#include "spinner.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

Sidebar::Sidebar(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_appModel(model)
    , m_model(new SidebarModel(model, this))
    , m_list(new SidebarList(m_model, this))
    , m_search(new QLineEdit(this))
    , m_spinner(new Spinner(20, this))
    , m_noResults(new EmptyState(this))
    , m_refreshing(new Spinner(14, this))
    , m_bannerPlace(new QWidget(this))
    , m_banner(new RefreshErrorBanner(model, m_bannerPlace))
{
    m_search->setPlaceholderText(QStringLiteral("Title, label, group, #number, branch"));
    // The clear button comes with the first text: making it loads an icon, which a start
    // need not wait for.
    connect(m_search, &QLineEdit::textChanged, m_search, [search = m_search] {
        if (!search->isClearButtonEnabled())
            search->setClearButtonEnabled(true);
    });
    connect(m_search, &QLineEdit::textChanged, m_model, &SidebarModel::setQuery);
    // From the search field the keys lead into the list it filters: Tab, and Down as in any
    // list under a search field.
    m_search->installEventFilter(this);

    // The spinner and the no-results view lie over the list and take none of its space.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noResults->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_list->installEventFilter(this);
    // Its place beside the search field stays while it is hidden, so that the field keeps its
    // width whether a refresh runs or not.
    m_refreshing->setToolTip(QStringLiteral("Refreshing…"));
    QSizePolicy keepPlace = m_refreshing->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_refreshing->setSizePolicy(keepPlace);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 0, 0);
    layout->setSpacing(6);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 8, 0);
    searchRow->setSpacing(6);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_refreshing);
    layout->addLayout(searchRow);
    layout->addWidget(m_list, 1);
    // The banner lies under the list: coming, going or growing there it moves no row, and the
    // list keeps every row within reach above it.
    auto *bannerLayout = new QHBoxLayout(m_bannerPlace);
    bannerLayout->setContentsMargins(0, 0, 8, 8);
    bannerLayout->addWidget(m_banner);
    layout->addWidget(m_bannerPlace);
    m_banner->installEventFilter(this);
    m_bannerPlace->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    followBanner();
    setTabOrder(m_search, m_list);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Sidebar::listSelectionChanged);
    connect(m_model, &SidebarModel::rebuilt, this, [this] {
        applySelection();
        updateOverlay();
    });
    connect(model, &AppModel::selectionChanged, this, &Sidebar::modelSelectionChanged);
    connect(model, &AppModel::errorChanged, this, &Sidebar::updateOverlay);
    connect(model, &AppModel::dashboardChanged, this, &Sidebar::updateOverlay);
    connect(model, &AppModel::isRefreshingChanged, this, &Sidebar::updateOverlay);
    modelSelectionChanged();
    updateOverlay();
}

void Sidebar::select(const QSet<QString> &ids)
{
    m_selected = ids;
    applySelection();
    if (ids.size() == 1)
        m_appModel->setSelection(*ids.cbegin());
}

void Sidebar::listSelectionChanged()
{
    // Rows removed by a rebuild leave the selection; the rebuild selects the rows of the
    // selected pull requests again when it is done.
    if (m_applying || m_model->rebuilding())
        return;
    QSet<QString> ids;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes()) {
        if (const QString *id = m_model->item(index.row()).prID())
            ids.insert(*id);
    }
    m_selected = ids;
    // A pull request listed in two sections is selected in both.
    applySelection();
    if (ids.size() == 1 && m_appModel)
        m_appModel->setSelection(*ids.cbegin());
}

void Sidebar::modelSelectionChanged()
{
    const std::optional<QString> &id = m_appModel->selection();
    if (!id || m_selected.contains(*id))
        return;
    m_selected = { *id };
    applySelection();
    const QList<int> rows = m_model->rowsOf(*id);
    if (!rows.isEmpty() && m_list->isVisible())
        m_list->scrollTo(m_model->index(rows.first()));
}

void Sidebar::applySelection()
{
    QItemSelection wanted;
    for (const QString &id : std::as_const(m_selected)) {
        for (const int row : m_model->rowsOf(id))
            wanted.select(m_model->index(row), m_model->index(row));
    }
    QItemSelectionModel *selection = m_list->selectionModel();
    QSet<int> have;
    for (const QModelIndex &index : selection->selectedIndexes())
        have.insert(index.row());
    QSet<int> want;
    for (const QModelIndex &index : wanted.indexes())
        want.insert(index.row());
    if (have == want)
        return;
    m_applying = true;
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_applying = false;
}

void Sidebar::updateOverlay()
{
    const bool loading = m_appModel && !m_appModel->dashboard() && !m_appModel->error();
    m_spinner->setVisible(loading);
    m_refreshing->setVisible(m_appModel && m_appModel->isRefreshing() && !loading);
    m_noResults->setVisible(m_model->noResults());
    if (m_model->noResults())
        m_noResults->set(QStringLiteral("magnifyingglass"),
            noResultsTitle(m_model->query(), m_noResults->titleFont(), m_list->width() - 2 * EmptyState::margin),
            QStringLiteral("Check the spelling or try a new search."));
}

QString Sidebar::noResultsTitle(const QString &query, const QFont &font, int width)
{
    const QString open = QStringLiteral("“");
    const QString close = QStringLiteral("”");
    const QFontMetrics metrics(font);
    // The heading wraps after "for" where it must: the quoted query fits a line of its own and
    // keeps to it.
    const int room = std::max(0, width - metrics.horizontalAdvance(open + close) - 2);
    const QString shown = metrics.elidedText(query.simplified(), Qt::ElideRight, room).replace(u' ', QChar::Nbsp);
    return u"No Results for " + open + shown + close;
}

void Sidebar::placeOverlays()
{
    const QRect list = m_list->geometry();
    m_noResults->setGeometry(list);
    const QSize spinner = m_spinner->sizeHint();
    m_spinner->setGeometry(QRect(list.center() - QPoint(spinner.width() / 2, spinner.height() / 2), spinner));
    m_noResults->raise();
    m_spinner->raise();
}

void Sidebar::followBanner()
{
    m_bannerPlace->setVisible(!m_banner->isHidden() || m_bannerPlace->minimumHeight() > 0);
}

void Sidebar::holdBannerPlace(bool held)
{
    m_pointerOverList = held;
    // While the pointer is over the list the banner's place does not shrink: were the list to
    // grow under a pointer at its end, it would scroll back and move every row. The place
    // closes once the pointer has left.
    m_bannerPlace->setMinimumHeight(held && m_bannerPlace->isVisible() ? m_bannerPlace->height() : 0);
    followBanner();
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_list && (type == QEvent::Resize || type == QEvent::Move)) {
        placeOverlays();
        if (type == QEvent::Resize)
            updateOverlay();
    } else if (watched == m_list->viewport() && (type == QEvent::Enter || type == QEvent::Leave)) {
        holdBannerPlace(type == QEvent::Enter);
    } else if (watched == m_banner && (type == QEvent::ShowToParent || type == QEvent::HideToParent)) {
        followBanner();
    } else if (watched == m_bannerPlace && type == QEvent::Resize && m_pointerOverList
        && m_bannerPlace->height() > m_bannerPlace->minimumHeight()) {
        m_bannerPlace->setMinimumHeight(m_bannerPlace->height());
    } else if (watched == m_search && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_list->enterFromSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
