#pragma once

#include <QStringList>
#include <QStringView>

// The options of a bank row, one text each, as far as the column's many ways of writing them
// can be told apart: "甲;乙;丙", "\"甲\",\"乙\"", "甲,乙", "A :甲 B :乙", "A：甲，B：乙",
// "正确  错误". Cut too finely, a piece is still a piece of the row's own options; the caller
// only looks for these texts in a paste.
QStringList bankOptionTexts(QStringView options);
