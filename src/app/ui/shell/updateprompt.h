#pragma once

#include "updater.h"

#include <QObject>

#include <optional>

// Tells the user what each check of the updater found: a newer release, with a button that
// opens its page; that the application is up to date; or why the check failed.
class UpdatePrompt : public QObject
{
    Q_OBJECT

public:
    explicit UpdatePrompt(Updater *updater, QObject *parent = nullptr);

private:
    void show(const std::optional<Updater::Release> &release, const QString &error);
    static void showFailure(const QString &error);
    static void showRelease(const Updater::Release &release);
};
