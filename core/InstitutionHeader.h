#pragma once
// The institution's header of a year file (row 1 of Titles), as the session
// holds it and as a load reads it.

#include <QString>

struct InstitutionHeader {
    QString title;
    qint16 year = 0;
    QString address;
    QString stdCode; // the phone's dialling code (before the dash)
    QString phone;
    QString email;
    qint32 lockRec = 0; // LockData: rows up to this Rec are locked
};
