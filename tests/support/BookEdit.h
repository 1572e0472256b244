#pragma once
// Fixtures that set the open year's values in the book as a load would leave them,
// without reading a file: the book takes them through its own open and setters.

#include "core/YearBook.h"

#include <functional>

namespace testBook {

// The open year's file values, changed by edit.
inline void editFile(const std::function<void(YearFile&)>& edit) {
    YearBook& book = YearBook::instance();
    YearFile f = book.file();
    edit(f);
    book.open(f, book.contents());
}

// What the book read of the file (header, lists, heads), changed by edit.
inline void editContents(const std::function<void(YearContents&)>& edit) {
    YearBook& book = YearBook::instance();
    YearContents c = book.contents();
    edit(c);
    book.open(book.file(), c);
}

inline void editHeader(const std::function<void(InstitutionHeader&)>& edit) {
    editContents([&](YearContents& c) { edit(c.institution); });
}

// The posting counters, changed by edit; the last day's texts stay unless given.
inline void editCounters(const std::function<void(YearBook::Counters&)>& edit) {
    YearBook& book = YearBook::instance();
    YearBook::Counters c = book.counters();
    edit(c);
    book.setCounters(c, book.lastDate(), book.lastDateIso());
}

inline void setLastDate(const QString& shown) {
    YearBook& book = YearBook::instance();
    book.setCounters(book.counters(), shown, book.lastDateIso());
}

} // namespace testBook
