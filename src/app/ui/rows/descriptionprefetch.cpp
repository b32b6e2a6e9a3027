/*
 * Delays loading a description with a single-shot timer that each enter() restarts and leave()
 * stops, so only the last row entered is loaded.
 */
#include "descriptionprefetch.h"

#include "appmodel.h"

DescriptionPrefetch::DescriptionPrefetch(AppModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &DescriptionPrefetch::load);
}

void DescriptionPrefetch::enter(const PullRequest &pr)
{
    m_pr = pr;
    m_timer.start();
}

void DescriptionPrefetch::leave()
{
    m_timer.stop();
}

void DescriptionPrefetch::load()
{
    // The model may be destroyed while the timer runs.
    if (m_model)
        m_model->loadDescription(m_pr); // runs on its own; the model skips a description it holds
}
