#include "console_capture.h"

#include <QtGlobal>

namespace avelko::testing {

namespace {

QtMessageHandler previousHandler = nullptr;
bool capturing = false;

void record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The platform plugins' notes about the window system are noise here: what the offscreen
    // platform cannot do, and under Wine the calls it has not implemented.
    static const QLatin1String platformNotes[] = {QLatin1String("This plugin does not support"),
                                                  QLatin1String("EnableNonClientDpiScaling() failed"),
                                                  QLatin1String("setGeometry: Unable to set geometry")};
    for (const QLatin1String& note : platformNotes) {
        if (message.startsWith(note))
            return;
    }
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
