#include "console_capture.h"

#include <QtGlobal>

namespace avelko::testing {

namespace {

QtMessageHandler previousHandler = nullptr;
bool capturing = false;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The offscreen platform's notes about what it cannot do are noise here.
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        consoleLines() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

QStringList& consoleLines()
{
    static QStringList lines;
    return lines;
}

void captureConsole()
{
    // Installed twice, the handler would find itself as the previous one and never return.
    if (capturing)
        return;
    previousHandler = qInstallMessageHandler(record);
    capturing = true;
}

void releaseConsole()
{
    if (!capturing)
        return;
    qInstallMessageHandler(previousHandler);
    capturing = false;
}

}  // namespace avelko::testing
