#pragma once

#include "pullrequest.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class AppModel;

// Loads a row's description ahead of opening it once the pointer has rested on the row for a
// moment; leaving the row (or entering another) before then loads nothing.
class DescriptionPrefetch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds delay { 150 };

    explicit DescriptionPrefetch(AppModel *model, QObject *parent = nullptr);

    // The pointer entered the row of `pr`: cancels a pending load and times a new one.
    void enter(const PullRequest &pr);
    // The pointer left: cancels a pending load.
    void leave();
    bool pending() const { return m_timer.isActive(); }

private:
    void load();

    QPointer<AppModel> m_model;
    PullRequest m_pr;
    QTimer m_timer;
};
