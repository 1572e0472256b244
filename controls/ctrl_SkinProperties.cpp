/*
 * Turns the skin ID text into a number when it is set, and picks the picture set from that number
 * when it is asked for.
 */
#include "controls/ctrl_SkinProperties.h"

#include "controls/ctrl_Skin.h"

#include <QCoreApplication>
#include <QDir>

ctrl_SkinProperties::ctrl_SkinProperties()
    : m_skinPath(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) +
                 QStringLiteral("\\Skins\\Titanium")) {}

void ctrl_SkinProperties::setSkinID(const QString& id) {
    m_skinId = ctrlSkin::skinIdFromText(id);
}

int ctrl_SkinProperties::skinSetInUse() const {
    return ctrlSkin::skinSet(m_skinId);
}
