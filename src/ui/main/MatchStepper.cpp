#include "ui/main/MatchStepper.h"

#include "ui/main/AnswerBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTextEdit>

namespace {

bool isStepKey(const QKeyEvent *key)
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    return key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
}

} // namespace

MatchStepper::MatchStepper(QWidget *window, const QList<QWidget *> &textBoxes, QTextEdit *answers,
                           QObject *parent)
    : QObject(parent), m_answers(answers), m_answerViewport(answers->viewport())
{
    // Window shortcuts, so that the keys step whichever control has the focus: a check box or a
    // button would otherwise move the focus with them, or drop them.
    auto *down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), window);
    auto *up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), window);
    connect(down, &QShortcut::activated, this, &MatchStepper::older);
    connect(up, &QShortcut::activated, this, &MatchStepper::newer);
    for (QWidget *box : textBoxes)
        box->installEventFilter(this);
    answers->viewport()->installEventFilter(this);
}

bool MatchStepper::eventFilter(QObject *watched, QEvent *event)
{
    // A text box asks to keep Ctrl+Up and Ctrl+Down for its cursor; refuse it on its behalf, so
    // that the window's shortcuts get them.
    if (event->type() == QEvent::ShortcutOverride && isStepKey(static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_answerViewport) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QString href = m_answers->anchorAt(mouse->position().toPoint());
        if (href == AnswerBox::kOlderMatchLink) {
            emit older();
            return true;
        }
        if (href == AnswerBox::kNewerMatchLink) {
            emit newer();
            return true;
        }
    }
    return false;
}
