#pragma once
// Pictures of windows for looking at by eye: with LEDVORA_SHOTS naming a
// folder, saveShot writes the widget there as <name>.png; without it, nothing.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void saveShot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("LEDVORA_SHOTS");
    if (dir.isEmpty() || !widget) return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
