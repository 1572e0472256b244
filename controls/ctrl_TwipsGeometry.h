#pragma once
// Position and size of a control in twips, as the windows set them, over the
// widget's pixel geometry. Self is the widget class deriving from this.

#include "controls/ctrl_Twips.h"

template <class Self> class ctrl_TwipsGeometry {
public:
    int Left() const { return twips::fromPx(self().x(), &self()); }
    void setLeft(int tw) { self().move(twips::toPx(tw, &self()), self().y()); }
    int Top() const { return twips::fromPx(self().y(), &self()); }
    void setTop(int tw) { self().move(self().x(), twips::toPx(tw, &self())); }
    int Width() const { return twips::fromPx(self().width(), &self()); }
    void setWidth(int tw) { self().resize(twips::toPx(tw, &self()), self().height()); }
    int Height() const { return twips::fromPx(self().height(), &self()); }
    void setHeight(int tw) { self().resize(self().width(), twips::toPx(tw, &self())); }
    bool Visible() const { return self().isVisible(); }

protected:
    ~ctrl_TwipsGeometry() = default;

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};
