#include "sidebar.h"

#include "appmodel.h"
#include "emptystate.h"
#include "refresherrorbanner.h"
#include "sidebarlist.h"
#include "sidebarmodel.h"
#include "spinner.h"

#include <QFontMetrics>
#include <QGridLayout>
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

    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noResults->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_list, 0, 0);
    stack->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
    stack->addWidget(m_noResults, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 0, 0);
    layout->setSpacing(6);
    auto *bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(0, 0, 8, 0);
    bannerRow->addWidget(new RefreshErrorBanner(model, this));
    layout->addLayout(bannerRow);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(0, 0, 8, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    layout->addLayout(stack, 1);
    setTabOrder(m_search, m_list);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Sidebar::listSelectionChanged);
    connect(m_model, &SidebarModel::rebuilt, this, [this] {
        applySelection();
        updateOverlay();
    });
    connect(model, &AppModel::selectionChanged, this, &Sidebar::modelSelectionChanged);
    connect(model, &AppModel::errorChanged, this, &Sidebar::updateOverlay);
    connect(model, &AppModel::dashboardChanged, this, &Sidebar::updateOverlay);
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
    m_noResults->setVisible(m_model->noResults());
    if (m_model->noResults())
        m_noResults->set(QStringLiteral("magnifyingglass"),
            noResultsTitle(m_model->query(), m_noResults->titleFont(), m_list->width() - 2 * EmptyState::margin),
            QStringLiteral("Check the spelling or try a new search."));
}

QString Sidebar::noResultsTitle(const QString &query, const QFont &font, int width)
{
    const QString before = QStringLiteral("No Results for “");
    const QString after = QStringLiteral("”");
    const QFontMetrics metrics(font);
    const int room = std::max(0, width - metrics.horizontalAdvance(before + after) - 2);
    return before + metrics.elidedText(query.simplified(), Qt::ElideRight, room) + after;
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_list->enterFromSearch();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Sidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateOverlay();
}
