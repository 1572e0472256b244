/*
 * Builds a fresh year database in a temporary folder and hands out paths, connection text and
 * connections to it. The constructor keeps the outcome of both folder and file creation in one
 * status, so a test checks that status before it uses the file. File names for other years come
 * from the same prefix and folder. Installing the fixture copies these paths, the year's dates and
 * the password into the shared year book.
 */
#include "tests/support/YearFixture.h"

#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "tests/support/BookEdit.h"

YearFixture::YearFixture(const QString& prefix, int year, const QString& password)
    : m_prefix(prefix), m_year(year), m_password(password) {
    if (!m_dir.isValid())
        m_status = Status::fail(QStringLiteral("No temporary folder: %1").arg(m_dir.errorString()));
    else
        m_status = gNewMDB::createDataFile(path(), m_password);
}

QString YearFixture::fileName() const {
    return m_prefix + QString::number(m_year) + QStringLiteral(".MDB");
}

QString YearFixture::path() const {
    return pathFor(m_year);
}

QString YearFixture::pathFor(int year) const {
    return m_dir.path() + u'/' + m_prefix + QString::number(year) + QStringLiteral(".MDB");
}

QString YearFixture::connStr() const {
    return db::makeConnectionString(path(), m_password);
}

Status YearFixture::createYear(int year) const {
    return gNewMDB::createDataFile(pathFor(year), m_password);
}

std::shared_ptr<db::Connection> YearFixture::open() const {
    return open(m_year);
}

std::shared_ptr<db::Connection> YearFixture::open(int year) const {
    auto conn = std::make_shared<db::Connection>();
    if (!conn->open(pathFor(year), m_password)) return nullptr;
    return conn;
}

void YearFixture::installInSession() const {
    YearBook::instance().setDbPassword(m_password);
    testBook::editFile([this](YearFile& f) {
        f.dataFolder = folder();
        f.dataFile = path();
        f.filePrefix = m_prefix;
        f.finYear = qint16(m_year);
        f.yearStart = gMain::yearStart(f.finYear);
        f.yearEnd = gMain::yearEnd(f.finYear);
        // Just a path: no file for the year before exists until createYear(m_year - 1) makes it.
        f.prevYearFile = pathFor(m_year - 1);
        f.connStr = connStr();
    });
}
