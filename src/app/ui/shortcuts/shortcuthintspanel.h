#pragma once

#include "shortcutrequest.h"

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
    // Where a command's title is drawn, left of its key caps; the panel is wide enough for
    // every title on one line.
    QRect titleArea(PRShortcut shortcut) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<AppModel> m_model;
};
