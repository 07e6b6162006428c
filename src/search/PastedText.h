#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Where a text to look up came from: typed or pasted, or read from a picture by the recogniser,
// which adds stray marks of its own (a radio button read as "@" or "〇8").
enum class PasteSource { Typed, Picture };

// A paste in the three forms the accounting needs: as pasted, folded (see TextFold), and loose
// (see LooseText) with the place in the paste each loose unit comes from.
struct PastedText {
    explicit PastedText(QStringView paste);

    QString text;
    QString folded;
    QString loose;
    QList<qsizetype> sources; // one per unit of `loose`
    // False when the loose form could not be traced back unit by unit (a combining sequence).
    bool traced = false;
};
