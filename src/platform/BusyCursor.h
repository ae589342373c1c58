// The busy mouse cursor for the length of a scope: a long file operation on the
// user-interface thread shows it, and the previous cursor comes back however the
// scope ends (also by an exception).  In a program without a window system, or off
// the user-interface thread, it does nothing.
#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

class TBusyCursor {
public:
    TBusyCursor()
        : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
                 QThread::currentThread() == QCoreApplication::instance()->thread())
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBusyCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool FShown;
};
