#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The editable state of the diff's comment composer: the typed text, the last send's error and
// whether a send runs. One object for the diff pane's life, so the text survives every rebuild
// of the rows; each field notifies only when its value changes.
class ComposerState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &text() const { return m_text; }
    const std::optional<QString> &error() const { return m_error; }
    bool busy() const { return m_busy; }

    void setText(const QString &text);
    void setError(std::optional<QString> error);
    void setBusy(bool busy);
    // Empty text, no error, not busy.
    void reset();

Q_SIGNALS:
    void textChanged();
    void errorChanged();
    void busyChanged();

private:
    QString m_text;
    std::optional<QString> m_error;
    bool m_busy = false;
};
