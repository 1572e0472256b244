#pragma once
// The two properties every skinned control carries: the skin folder (kept
// and returned, nothing is loaded from it) and the skin set, set and read as
// text and held as a number.

#include <QString>

class ctrl_SkinProperties {
public:
    QString SkinPath() const { return m_skinPath; }
    void setSkinPath(const QString& path) { m_skinPath = path; }
    QString SkinID() const { return QString::number(m_skinId); }
    void setSkinID(const QString& id);

protected:
    ctrl_SkinProperties();
    ~ctrl_SkinProperties() = default;

    // The set the pictures are taken from: SkinID when it names one of the
    // seven, else set 2.
    int skinSetInUse() const;

private:
    QString m_skinPath;
    int m_skinId = 1;
};
