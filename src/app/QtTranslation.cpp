#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

bool installQtTranslation()
{
    // Owned by the application, so that it outlives every window that asks for a text.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/i18n/qtbase_zh_CN.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
