// serve-catalogue [PORT] [--root DIR]: serves the development catalogue on 127.0.0.1 until
// SIGINT or SIGTERM. Prints the listing address, then the files address.

#include <csignal>
#include <iostream>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "catalogue_server.h"

namespace {

// Written only by the handler and read only by the polling timer, which is why it is a volatile
// sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    // Only async-signal-safe work here; the event loop notices the flag.
    stopRequested = 1;
}

/// Standard C signals, so that the same code runs on POSIX and on Windows (Ctrl+C).
bool quitOnSignals(QCoreApplication& app)
{
    // If either handler cannot be installed, the function returns false before any timer exists
    // and main exits with 1; SIGINT may already be caught when only SIGTERM fails.
    if (std::signal(SIGINT, onSignal) == SIG_ERR || std::signal(SIGTERM, onSignal) == SIG_ERR)
        return false;
    // Parented to app, so the application owns and deletes it; polling is needed because the
    // handler may do nothing but set the flag.
    auto* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::exit(0);
    });
    // Checks every 100 ms, so a stop takes effect within about a tenth of a second once the event
    // loop is running.
    poll->start(100);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("serve-catalogue"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the development aircraft catalogue on 127.0.0.1."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("Port to listen on (default 8765, 0 for any free port)."));
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Folder holding assets/avelko (default: the repository's catalogue folder)."),
                                        QStringLiteral("DIR"), QStringLiteral(AVELKO_DEFAULT_CATALOGUE_ROOT));
    parser.addOption(rootOption);
    // process() handles --help and unknown options itself and ends the program before the checks
    // below.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::cerr << "serve-catalogue: too many arguments (usage: serve-catalogue [PORT] [--root DIR])\n";
        return 2;
    }
    quint16 port = 8765;
    if (!positional.isEmpty()) {
        bool ok = false;
        // The range check matters: 70000 parses fine, but cast straight to quint16 it would wrap
        // to 4464.
        const uint value = positional.first().toUInt(&ok);
        if (!ok || value > 65535) {
            std::cerr << "serve-catalogue: invalid port '" << positional.first().toStdString() << "'\n";
            return 2;
        }
        port = static_cast<quint16>(value);
    }

    // A relative --root resolves against the current working directory.
    const QString root = QDir(parser.value(rootOption)).absolutePath();
    if (!QDir(root).exists(QStringLiteral("assets/avelko"))) {
        std::cerr << "serve-catalogue: no folder assets/avelko in " << root.toStdString() << '\n';
        return 2;
    }

    avelko::CatalogueServer server(root);
    // With port 0 the system picks a free port, and port() then reports the one chosen.
    if (!server.listen(port)) {
        if (server.addressInUse())
            std::cerr << "serve-catalogue: port " << port
                      << " is already in use on 127.0.0.1 (another serve-catalogue running?)\n";
        else
            std::cerr << "serve-catalogue: cannot listen on 127.0.0.1:" << port << ": "
                      << server.errorString().toStdString() << '\n';
        return 1;
    }
    // Handlers go in only after listening succeeds; a signal before this point still gets its
    // default action.
    if (!quitOnSignals(app)) {
        std::cerr << "serve-catalogue: cannot watch SIGINT/SIGTERM\n";
        return 1;
    }

    // std::endl flushes, so a reader on a pipe sees both addresses before exec blocks.
    std::cout << server.listingUrl().toStdString() << '\n' << server.filesUrl().toStdString() << std::endl;
    // Returns 0 when the polling lambda calls exit(0) after a signal.
    return QCoreApplication::exec();
}
