#pragma once
// A fresh year file in a temporary folder, made by gNewMDB::createDataFile.
// Tests use it instead of binary fixtures: YearFixture fx; ASSERT_TRUE(fx.ok()) << fx.error();

#include "core/Result.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace db {
class Connection;
}

class YearFixture {
public:
    // Makes <folder>/<prefix><year>.MDB keyed with password.
    explicit YearFixture(const QString& prefix = QStringLiteral("TEST"), int year = 2007,
                         const QString& password = QStringLiteral("fixture-key"));

    bool ok() const { return m_status.ok(); }
    QString error() const { return m_status.error(); }

    QString folder() const { return m_dir.path(); }
    QString prefix() const { return m_prefix; }
    int year() const { return m_year; }
    QString fileName() const;        // e.g. "TEST2007.MDB"
    QString path() const;            // folder + "/" + fileName
    QString pathFor(int year) const; // another year's file in the same folder
    QString password() const { return m_password; }
    QString connStr() const; // connection-string text of path()

    // Makes another year's file in the same folder.
    Status createYear(int year) const;
    // A new connection on this year's file (or another year's); null on failure.
    std::shared_ptr<db::Connection> open() const;
    std::shared_ptr<db::Connection> open(int year) const;

    // Points the book at this file: dataFile, dataFolder, filePrefix, finYear, yearStart,
    // yearEnd, prevYearFile, connStr and dbPassword.
    void installInSession() const;

private:
    QTemporaryDir m_dir;
    QString m_prefix;
    int m_year;
    QString m_password;
    Status m_status;
};
