#pragma once

#include "store.h"
#include "storeerror.h"
#include "taskrunner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A store on a new cache file in a folder of its own.
class StoreTest : public ::testing::Test
{
protected:
    QString path() const { return m_folder.filePath(QStringLiteral("cache.sqlite")); }

    Store &store()
    {
        if (!m_store)
            m_store = Store::open(path());
        return *m_store;
    }

    void closeStore() { m_store.reset(); }

    // The description of the StoreError the task throws; empty when it succeeds.
    template<class T>
    static QString failureOf(QCoro::Task<T> task)
    {
        try {
            TestSupport::runTask(std::move(task));
        } catch (const StoreError &error) {
            return error.description();
        }
        return {};
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<Store> m_store;
};
