#pragma once

#include <QPointer>
#include <QWidget>

class AppModel;

// The panel of keyboard shortcuts shown while Ctrl is held: "Keyboard Shortcuts", then each
// command with its key caps, dimmed when it cannot act on the selection.
class ShortcutHintsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutHintsPanel(AppModel *model, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppModel> m_model;
};
