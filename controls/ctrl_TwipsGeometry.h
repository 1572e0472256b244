#pragma once
// Position and size of a control in twips, as the windows set them, over the
// widget's pixel geometry. Self is the widget class deriving from this.

#include "ctrl_Skin.h"

template <class Self> class ctrl_TwipsGeometry {
public:
    int Left() const { return ctrlSkin::twips(self().x()); }
    void setLeft(int tw) { self().move(ctrlSkin::px(tw), self().y()); }
    int Top() const { return ctrlSkin::twips(self().y()); }
    void setTop(int tw) { self().move(self().x(), ctrlSkin::px(tw)); }
    int Width() const { return ctrlSkin::twips(self().width()); }
    void setWidth(int tw) { self().resize(ctrlSkin::px(tw), self().height()); }
    int Height() const { return ctrlSkin::twips(self().height()); }
    void setHeight(int tw) { self().resize(self().width(), ctrlSkin::px(tw)); }
    bool Visible() const { return self().isVisible(); }

protected:
    ~ctrl_TwipsGeometry() = default;

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};
