#pragma once

#include <QWidget>

class AppModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class ToneLabel;

// The Linear row of the General tab: the switch, and while it is on the masked key field with
// Save and Remove, the last lookup's error, and the caption. The field never shows a key: it
// is emptied by every save, and whether a key is saved shows only in its placeholder and in
// the Remove button. The keychain is asked through the model, off the main thread.
class LinearSettings : public QWidget
{
    Q_OBJECT

public:
    explicit LinearSettings(AppModel *model, QWidget *parent = nullptr);

    // Whether a key is saved, as far as the view knows.
    bool saved() const { return m_saved; }
    // Hands the field's text to the model as the new key and empties the field.
    void save();
    // Saves an empty key, which removes the saved one.
    void remove();

    QCheckBox *toggle() const { return m_toggle; }
    QLineEdit *keyField() const { return m_key; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *removeButton() const { return m_remove; }
    ToneLabel *errorLabel() const { return m_error; }

Q_SIGNALS:
    // After the keychain answered a probe, also the one that confirms a save.
    void probed();

private:
    void probe();
    void setSaved(bool saved);
    void refreshError();
    void refreshEnabled();

    AppModel *m_model;
    bool m_saved = false;
    // Counts probes and saves, so that only the newest answer is applied.
    quint64 m_generation = 0;
    QCheckBox *m_toggle;
    QWidget *m_keyRow;
    QLineEdit *m_key;
    QPushButton *m_save;
    QPushButton *m_remove;
    ToneLabel *m_error;
};
