/*
 * Checks that a window is cut to the polygon listed in an ini file found in a given folder, and
 * gets its rectangle back when the shape is switched off. Each case writes its own file, shapes a
 * 200 by 100 window from it and looks at the mask. A second test covers the helper that trims
 * padded text.
 */
#include "controls/ctrl_TransparetForm.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ShapeCase {
    const char* fileName;
    const char* text;
    bool masked;
};

TEST(TransparetForm, shapesFromTheIniAndClears) {
    // The second case also shows that key names match in any case and that a count followed by
    // words is still read as 4.
    const ShapeCase cases[] = {
        // name in any case, a triangle of three points
        {"Transparency.INI",
         "[TRANSPARENCY]\nPtsCount=3\nX(1)=0\nY(1)=0\nX(2)=200\nY(2)=0\nX(3)=0\nY(3)=100\n", true},
        {"transparency.ini",
         "[transparency]\nptscount = 4 points\nX(1)=0\nY(1)=0\nX(2)=200\nY(2)=0\nX(3)=200\n"
         "Y(3)=100\nX(4)=0\nY(4)=100\n",
         true},
        // fewer than three points: the window keeps its rectangle
        {"transparency.ini", "[TRANSPARENCY]\nPtsCount=2\nX(1)=0\nY(1)=0\nX(2)=5\nY(2)=5\n", false},
        {"other.ini", "[TRANSPARENCY]\nPtsCount=3\n", false},
    };
    for (const ShapeCase& c : cases) {
        // A new folder for each case, so no earlier ini file can be found.
        QTemporaryDir dir;
        QFile f(dir.filePath(QString::fromLatin1(c.fileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        QWidget window;
        window.resize(200, 100);
        auto* shape = new ctrl_TransparetForm(&window);
        shape->ShapeForm(&window, dir.path(), true);
        EXPECT_EQ(!window.mask().isEmpty(), c.masked) << c.fileName << " " << c.text;
        // Only the triangle is probed. Its long side runs from (200, 0) to (0, 100), where x / 200
        // + y / 100 is 1: (10, 10) gives 0.15, inside, and (190, 90) gives 1.85, outside.
        if (c.masked && shape->points().size() == 3) {
            EXPECT_TRUE(window.mask().contains(QPoint(10, 10)));
            EXPECT_FALSE(window.mask().contains(QPoint(190, 90)));
        }
        shape->ShapeForm(&window, dir.path(), false);
        EXPECT_TRUE(window.mask().isEmpty());
        EXPECT_TRUE(shape->points().isEmpty());
    }
}

TEST(TransparetForm, trimStringDropsSpacesThenTheEndMarker) {
    // The spaces stand after the null character, so they have to go first for it to be at the end
    // and be dropped. The argument itself is changed too.
    QString s = QStringLiteral("12") + QChar(0) + QStringLiteral("     ");
    EXPECT_EQ(ctrl_TransparetForm::TrimString(s), QStringLiteral("12"));
    EXPECT_EQ(s, QStringLiteral("12"));
    QString empty;
    EXPECT_EQ(ctrl_TransparetForm::TrimString(empty), QString());
}

} // namespace
