#pragma once
// Gives a window its outline: a polygon read from the skin folder's
// transparency.ini, or (active = false) no outline of its own, so the window
// shows its whole rectangle. Place one on the window and call ShapeForm after
// the frame's LoadSkin.

#include <QPolygon>
#include <QWidget>

class ctrl_TransparetForm : public QWidget {
    Q_OBJECT
public:
    explicit ctrl_TransparetForm(QWidget* parent = nullptr);

    void ShapeForm(QWidget* m_Form, const QString& m_SkinPath, bool m_Active);
    // Drops trailing spaces and then the end marker the profile read leaves.
    static QString TrimString(QString& m_Str);

    // The polygon of the last active ShapeForm (empty when none).
    QPolygon points() const { return m_points; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPolygon m_points;
};
