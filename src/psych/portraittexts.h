#pragma once
// The fixed texts of the psychological portrait: the sixteen Keirsey types, the eight scale
// texts and the fourteen behaviour features of each of the four type groups. A text is its
// fragments joined with nothing between them; a fragment carries its own trailing blank where
// one is wanted.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavix::psych {

struct KeirseyTypeText {
    QString code;          // ESFP …
    QString name;          // "Тамада (ESFP)" …
    QString group;         // SP, SJ, NF or NT
    QStringList fragments; // the portrait text
};
// All sixteen, in the order SP, SJ, NF, NT.
const QList<KeirseyTypeText>& keirseyTypes();
// The type of that code, or null.
const KeirseyTypeText* keirseyType(const QString& code);

struct ScaleText {
    QString prefix; // the frame caption before the score: "Экстраверсия = " …
    QStringList fragments;
};
// The scale of a letter E, I, S, N, T, F, J or P; null for any other.
const ScaleText* scaleText(QChar letter);
// The frame (1 to 4) a letter's scale is shown in; 0 for any other letter.
int scaleFrame(QChar letter);

// The behaviour features: group SP, SJ, NF or NT, item 1 to 14. Empty for anything else.
QString featureHeading(const QString& group, int numOP);
QStringList featureFragments(const QString& group, int numOP);

QString joined(const QStringList& fragments);

} // namespace tavix::psych
