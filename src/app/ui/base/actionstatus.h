#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class Spinner;

// The busy flag and error text of a view that runs a model action from a button, shown under
// its controls: a small spinner while the action runs, the failure's text in red after it
// failed. The action runs as a task that the view never cancels; when the view goes away the
// task still finishes its effect on the model, and only this widget's display is dropped.
class ActionStatus : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit ActionStatus(QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }

    // Runs an action that has already started: busy until it ends, then its failure's text
    // as the error, or `onSuccess` when it succeeded. The caller disables its controls while busy.
    void run(QCoro::Task<> action, std::function<void()> onSuccess = {});
    // The same for an action that reports its failure as a returned text.
    void runReporting(QCoro::Task<std::optional<QString>> action, std::function<void()> onSuccess = {});

    // Direct control, for views that drive the state themselves.
    void begin();
    void fail(const QString &message);
    void finish();
    void clearError();

Q_SIGNALS:
    void busyChanged(bool busy);
    void errorChanged();

private:
    void setBusy(bool busy);
    void setError(std::optional<QString> error);

    bool m_busy = false;
    std::optional<QString> m_error;
    Spinner *m_spinner;
    QLabel *m_errorLabel;
};
