/*
 * Shows the switch for Linear issues and lets the user save or remove the key without ever
 * displaying a stored one. The switch and the error come from the model and are read again at its
 * signals. Whether a key is saved has to be asked asynchronously, so probe() and save() start a
 * coroutine and apply its answer through setSaved(). Both take a new number from m_generation
 * first, and an answer with an older number is ignored. Removing a key is saving an empty one.
 */
#include "linearsettings.h"

#include "appmodel.h"
#include "palette.h"
#include "symbols.h"
#include "text.h"
#include "textstyle.h"
#include "tonelabel.h"

#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Linear's personal API keys begin with this.
constexpr QLatin1StringView keyPrefix("lin_api_");

QString caption()
{
    return QStringLiteral(
        "Shows the priority and state of the Linear issues a PR names in its branch, title, or a Linear link in its "
        "description, and marks Urgent and High PRs. Create a key in Linear under Settings > Security & access; it's "
        "kept in the keychain. LINEAR_API_KEY takes precedence when set.");
}

// Asks the keychain, then hands the answer to the view if it is still there and still wants it.
QCoro::Task<> askSaved(QPointer<LinearSettings> view, AppModel *model, std::function<void(bool)> apply)
{
    // The view may be destroyed during this wait. The callback holds a plain pointer to it, so the
    // check has to stand between the wait and the call.
    const bool saved = co_await model->hasSavedLinearKey();
    if (view)
        apply(saved);
}

// Saves the key through the model, then asks the keychain what it now holds.
QCoro::Task<> saveThenAsk(
    QPointer<LinearSettings> view, QPointer<AppModel> model, QString key, std::function<void(bool)> apply)
{
    // The coroutine goes on after save() has returned, so it takes the key and the callback by
    // value; references to the caller's variables would dangle.
    co_await model->setLinearKey(std::move(key));
    // The key has been handed over by now, so without a model just the question that follows is
    // dropped.
    if (!model)
        co_return;
    const bool saved = co_await model->hasSavedLinearKey();
    if (view)
        apply(saved);
}

}

LinearSettings::LinearSettings(AppModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_toggle = new QCheckBox(QStringLiteral("Show Linear issues"), this);
    layout->addWidget(m_toggle);

    // The field and both buttons share this parent, so refreshEnabled() shows or hides them with
    // one call.
    m_keyRow = new QWidget(this);
    auto *keyLayout = new QHBoxLayout(m_keyRow);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    m_key = new QLineEdit(m_keyRow);
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setAccessibleName(QStringLiteral("Linear API key"));
    // Nothing typed here may be dragged, copied or offered by an input method.
    m_key->setDragEnabled(false);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);
    m_key->setAttribute(Qt::WA_InputMethodEnabled, false);
    keyLayout->addWidget(m_key, 1);
    m_save = new QPushButton(QStringLiteral("Save"), m_keyRow);
    keyLayout->addWidget(m_save);
    m_remove = new QPushButton(QStringLiteral("Remove"), m_keyRow);
    keyLayout->addWidget(m_remove);
    layout->addWidget(m_keyRow);

    m_error = new ToneLabel(QString(), &Palette::red, this);
    m_error->setFont(TextStyle::font(TextStyle::Style::caption));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    layout->addWidget(ToneLabel::caption(caption(), this));

    // toggled also fires when refreshEnabled() changes the box in code. The value passed on is
    // then the one just read from the model.
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) { m_model->setLinearEnabled(on); });
    connect(m_key, &QLineEdit::textChanged, this, &LinearSettings::refreshEnabled);
    // Return does not go through the Save button, so its test is repeated here. Without it, Return
    // in a blank field would save an empty key and so remove the stored one.
    connect(m_key, &QLineEdit::returnPressed, this, [this] {
        if (!Text::trimmedSpacesAndTabs(m_key->text()).isEmpty())
            save();
    });
    connect(m_save, &QPushButton::clicked, this, &LinearSettings::save);
    connect(m_remove, &QPushButton::clicked, this, &LinearSettings::remove);
    connect(model, &AppModel::linearEnabledChanged, this, [this] {
        refreshEnabled();
        if (m_model->linearEnabled())
            probe();
    });
    connect(model, &AppModel::linearErrorChanged, this, &LinearSettings::refreshError);

    // Until an answer arrives the view assumes there is no key: the placeholder shows the key's
    // beginning and Remove is hidden. With the switch off, no question is asked here.
    setSaved(false);
    refreshEnabled();
    if (model->linearEnabled())
        probe();
}

void LinearSettings::refreshEnabled()
{
    const bool on = m_model->linearEnabled();
    m_toggle->setChecked(on);
    m_keyRow->setVisible(on);
    m_save->setEnabled(!Text::trimmedSpacesAndTabs(m_key->text()).isEmpty());
    refreshError();
}

void LinearSettings::refreshError()
{
    const std::optional<QString> &error = m_model->linearError();
    m_error->setText(error.value_or(QString()));
    // An error the model still holds stays hidden while the switch is off.
    m_error->setVisible(m_model->linearEnabled() && error.has_value());
}

void LinearSettings::setSaved(bool saved)
{
    m_saved = saved;
    m_key->setPlaceholderText(saved ? QStringLiteral("Saved in the keychain") : keyPrefix + QChar(0x2026));
    m_remove->setVisible(saved);
}

void LinearSettings::probe()
{
    // If this probe takes number 1 and a save then takes 2, a late answer to the probe finds 1
    // against 2. It changes nothing and emits no probed().
    const quint64 generation = ++m_generation;
    askSaved(this, m_model, [this, generation](bool saved) {
        if (generation == m_generation) {
            setSaved(saved);
            Q_EMIT probed();
        }
    });
}

void LinearSettings::save()
{
    // The copy has to be taken before the field is emptied, as the steps below work on it.
    const QString key = m_key->text();
    // setText, unlike clear(), also drops the field's undo history, so the key cannot come back.
    m_key->setText(QString());
    // Shows the expected outcome at once, without waiting for the keychain; the answer below
    // confirms or corrects it. After remove() the key is empty, so the Remove button disappears
    // right away.
    setSaved(!Text::trimmedSpacesAndTabs(key).isEmpty());
    const quint64 generation = ++m_generation;
    // What the keychain holds once the save ended decides, so a failed save marks nothing saved.
    saveThenAsk(this, m_model, key, [this, generation](bool saved) {
        if (generation == m_generation) {
            setSaved(saved);
            Q_EMIT probed();
        }
    });
}

void LinearSettings::remove()
{
    // save() reads the field, so emptying it first makes the saved key an empty one. Text typed
    // but not yet saved is lost with it.
    m_key->setText(QString());
    save();
}
