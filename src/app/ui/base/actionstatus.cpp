/*
 * Follows a task from start to end and mirrors it in a spinner and an error label. Both run
 * methods go through begin(), then end in either finish() or fail(), and these reach the two
 * private setters, which alone change the stored state. The setters also keep the widget hidden
 * while there is neither work nor an error to show.
 */
#include "actionstatus.h"

#include "awaittask.h"
#include "palette.h"
#include "spinner.h"
#include "textstyle.h"

#include <QHBoxLayout>
#include <QLabel>

ActionStatus::ActionStatus(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_spinner = new Spinner(14, this);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorLabel->setFont(TextStyle::font(TextStyle::Style::callout));
    layout->addWidget(m_spinner, 0, Qt::AlignTop);
    layout->addWidget(m_errorLabel, 1);
    // The children are hidden explicitly, so that showing this widget for one of them does not
    // bring up the other.
    m_spinner->hide();
    m_errorLabel->hide();
    hide();
}

void ActionStatus::run(QCoro::Task<> action, std::function<void()> onSuccess)
{
    // Must come before awaitTask(), which can call back at once when the task has already ended;
    // the other way round, the spinner would start after the end and never stop.
    begin();
    awaitTask(
        this, std::move(action),
        [this, onSuccess = std::move(onSuccess)] {
            // Leaves the busy state before the callback runs, so the callback finds the controls
            // usable. Nothing here touches this widget after the callback, which may close the
            // view.
            finish();
            if (onSuccess)
                onSuccess();
        },
        [this](const QString &failure) { fail(failure); });
}

void ActionStatus::runReporting(QCoro::Task<std::optional<QString>> action, std::function<void()> onSuccess)
{
    begin();
    awaitTask(
        this, std::move(action),
        [this, onSuccess = std::move(onSuccess)](const std::optional<QString> &failure) {
            // Failure arrives in two ways: as a returned text, handled here, or as something
            // thrown, which goes to the last callback.
            if (failure) {
                fail(*failure);
                return;
            }
            finish();
            if (onSuccess)
                onSuccess();
        },
        [this](const QString &failure) { fail(failure); });
}

void ActionStatus::begin()
{
    setError(std::nullopt);
    setBusy(true);
}

void ActionStatus::fail(const QString &message)
{
    // Since busyChanged goes out before the new text is stored, a slot on that signal does not see
    // this failure in error() yet; errorChanged announces it.
    setBusy(false);
    setError(message);
}

void ActionStatus::finish()
{
    setBusy(false);
}

void ActionStatus::clearError()
{
    setError(std::nullopt);
}

void ActionStatus::setBusy(bool busy)
{
    // Repeated calls with the same value stop here, so the signal marks real changes only.
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_spinner->setVisible(busy);
    setVisible(m_busy || m_error);
    Q_EMIT busyChanged(busy);
}

void ActionStatus::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    QPalette palette = m_errorLabel->palette();
    palette.setColor(QPalette::WindowText, Palette::red());
    m_errorLabel->setPalette(palette);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(bool(m_error));
    setVisible(m_busy || m_error);
    Q_EMIT errorChanged();
}
