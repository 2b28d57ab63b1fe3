/*
 * Queues an error for the event loop; with no application object there is no queue, so it is
 * handled at once.
 */
#include "platform/qt/QtErrorBoundary.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/ErrorHandler.h"

namespace kesto {

void HandleErrorLater(std::exception_ptr Error) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        HandleError(Error);
        return;
    }
    QMetaObject::invokeMethod(application, [Error] { HandleError(Error); }, Qt::QueuedConnection);
}

}  // namespace kesto
