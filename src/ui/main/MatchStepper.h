#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QTextEdit;
class QWidget;

// Ctrl+Down and Ctrl+Up anywhere in the window, and a click on the answer box's links, step to
// the next older or back to the newer question that holds the same text.
class MatchStepper : public QObject {
    Q_OBJECT
public:
    // `textBoxes` would take the keys for their cursor: they are let through to the window.
    MatchStepper(QWidget *window, const QList<QWidget *> &textBoxes, QTextEdit *answers,
                 QObject *parent = nullptr);

signals:
    void older();
    void newer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTextEdit *m_answers;
    // Compared with, never called: the filter still sees events while the boxes are being
    // destroyed, when the answer box is no longer a text edit.
    QPointer<QObject> m_answerViewport;
};
