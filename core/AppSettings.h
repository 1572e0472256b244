#pragma once
// The per-user settings store (sections and keys, like the original's
// GetSetting/SaveSetting): an INI file under the application name
// "Kovrin Accounting System 2.8". Section and key names are case-blind, so
// "settings" and "Settings" are one section.

#include <QString>
#include <QVariant>
#include <functional>

namespace appSettings {

QVariant get(const QString& section, const QString& key, const QVariant& defaultValue = QVariant());
QString getText(const QString& section, const QString& key, const QString& defaultValue = QString());
void set(const QString& section, const QString& key, const QVariant& value);
void remove(const QString& section, const QString& key);
bool contains(const QString& section, const QString& key);

// The value of [section] key in the defaults file installed beside the program
// (ledvora-defaults.ini); empty when there is none.
QString installedDefault(const QString& section, const QString& key);

// A value the program needs that must not live in the source: read it, and on first
// use store the installed default (else `firstValue`, computed only then) and return it.
QString secret(const QString& key, const std::function<QString()>& firstValue);

// The database password every year file carries (first use: the installed default).
QString dbPassword();

// Makes the folder and any missing folders above it, each owner-only (0700) from the
// start; folders that exist are left as they are. True when the folder is there.
bool makeOwnerOnlyFolder(const QString& path);

// Where the store lives; tests point it at a temporary file ("" = the standard place).
// The store and the folders made for it are owner-only from their first moment.
void useFile(const QString& iniPath);
QString fileName();
void sync();

} // namespace appSettings
