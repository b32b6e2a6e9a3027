#pragma once

#include "prstack.h"

#include <QWidget>

class AppModel;

// The stack strip of the header: "STACK", the shown pull request's place and the stack's
// title (with its plan link when one is known), and the route of stops, one per pull request,
// joined by short connectors. A click on another stop selects that pull request.
class StackRoute : public QWidget
{
    Q_OBJECT

public:
    StackRoute(AppModel *model, PRStack stack, QString current, QWidget *parent = nullptr);

    // The 1-based place of `current` in the stack; 0 when it names no entry.
    static qsizetype place(const PRStack &stack, const QString &current);
    // "2 of 3 · title".
    static QString placeText(const PRStack &stack, const QString &current);
};
