#pragma once
// The per-user store of the regional date settings (the short date format
// "sShortDate" and the date separator "sDate"), an INI file of our own laid
// out like the original's registry keys. Values keep their type: text or a
// 32-bit number. Errors are not reported, as the original's calls did not.

#include <QString>
#include <QVariant>

class RegionalStore {
public:
    // Value types of setValue.
    static constexpr int TextType = 1;
    static constexpr int NumberType = 4;

    // "" = the per-user file in the standard configuration folder.
    explicit RegionalStore(const QString& iniPath = QString());

    // Text for a text value, qint32 for a number, an invalid QVariant when the key
    // or value is absent or unreadable.
    QVariant queryValue(const QString& subkey, const QString& name) const;
    // Type 1 writes text, 4 a number; any other type writes nothing. Nothing is
    // written when the key does not exist (it is not created).
    void setValue(const QString& subkey, const QString& name, int type, const QVariant& value);
    void createKey(const QString& subkey);
    bool keyExists(const QString& subkey) const;
    void deleteValue(const QString& subkey, const QString& name);
    void deleteKey(const QString& subkey, const QString& childName);

    QString fileName() const { return m_path; }
    static QString defaultPath();

private:
    QString m_path;
};

namespace gMain {

// The key of the current user's regional settings.
inline QString internationalKey() { return QStringLiteral("Control Panel\\International"); }

// True when a stored short date format lets the program run: absent (or neither
// text nor number) values pass; a text passes when it begins with "dd-MM-yyyy",
// compared without case. An existing empty text does not pass.
bool shortDatePasses(const QVariant& value);

enum class RegionalCheck { Passed, Rewritten };
// Checks sShortDate; when it fails writes sShortDate "dd-MM-yyyy" and sDate "-".
RegionalCheck checkRegionalFormat(RegionalStore& store);

} // namespace gMain

// The registry operations by their original names, over the per-user store.
// Only the current user's root ("HKEY_CURRENT_USER") is kept; other roots read
// empty and write nothing.
namespace gRegMod {
inline constexpr const char* CurrentUser = "HKEY_CURRENT_USER";
void useFile(const QString& iniPath);  // "" = the per-user store
QVariant queryValue(const QString& rootKey, const QString& subkey, const QString& name);
void setValue(const QString& rootKey, const QString& subkey, const QString& name, int type, const QVariant& value);
void createKey(const QString& rootKey, const QString& subkey);
void deleteValue(const QString& rootKey, const QString& subkey, const QString& name);
void deleteKey(const QString& rootKey, const QString& subkey, const QString& childName);
} // namespace gRegMod
