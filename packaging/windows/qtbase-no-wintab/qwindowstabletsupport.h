// Stub for builds from Debian's qtbase source, which leaves out src/3rdparty/wintab (the Wintab
// headers). Wintab tablets are not supported; pens still arrive through WM_POINTER (Windows Ink).
#ifndef QWINDOWSTABLETSUPPORT_H
#define QWINDOWSTABLETSUPPORT_H

#include <QtCore/qstring.h>
#include <QtGui/qtguiglobal.h>

QT_REQUIRE_CONFIG(tabletevent);

QT_BEGIN_NAMESPACE

class QWindowsTabletSupport {
    Q_DISABLE_COPY_MOVE(QWindowsTabletSupport)
    QWindowsTabletSupport() = default;

public:
    ~QWindowsTabletSupport() = default;
    static QWindowsTabletSupport *create() { return nullptr; }
    void notifyActivate() {}
    QString description() const { return QString(); }
    static int absoluteRange() { return m_absoluteRange; }
    static void setAbsoluteRange(int a) { m_absoluteRange = a; }

private:
    static inline int m_absoluteRange = 20;
};

QT_END_NAMESPACE

#endif // QWINDOWSTABLETSUPPORT_H
